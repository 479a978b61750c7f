/// Hands an address, a file or a folder to the application that the user chose for it. Both calls may block.
#pragma once

#include <QUrl>

namespace zz::platform {

/// Whether the file exists, or an application is registered for the scheme. Linux only knows whether xdg-open is there.
[[nodiscard]] bool canOpenUrl(const QUrl& url);

/// True when an application took the address.
[[nodiscard]] bool openUrl(const QUrl& url);

} // namespace zz::platform
