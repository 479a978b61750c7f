/// Opens the page that each deep link names.
#pragma once

#include "core/state/provider.h"

namespace zz {

/// Navigates for as long as something listens to it. The shell does, and then calls
/// `DeepLinkService::releaseHeldLink`.
extern const Provider<std::monostate> deepLinkListenerProvider;

} // namespace zz
