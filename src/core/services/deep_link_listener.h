/// Opens the page that each deep link names.
#pragma once

#include "core/state/provider.h"

namespace zz {

/// The router's `go`.
using Navigate = std::function<void(const QString& path)>;

/// Has no value of its own: the app, which alone knows the routes, overrides it with a provider that watches the
/// router.
extern const Provider<Navigate> deepLinkNavigatorProvider;

/// Navigates for as long as something listens to it.
extern const Provider<std::monostate> deepLinkListenerProvider;

} // namespace zz
