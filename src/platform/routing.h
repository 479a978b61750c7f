/// Which way the system sends traffic.
#pragma once

#include <QString>

namespace zz::platform {

/// Whether packets for this IPv4 address would enter a VPN's adapter. Sends nothing; false when it cannot be told.
/// Can block briefly, and may be called from any thread.
[[nodiscard]] bool isRoutedThroughTunnel(const QString& address);

} // namespace zz::platform
