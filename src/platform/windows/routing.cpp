#include "platform/routing.h"

#include <QHostAddress>
#include <QtEndian>

#include <windows.h>
// Needs windows.h before it.
#include <iphlpapi.h>

namespace zz::platform {

bool isRoutedThroughTunnel(const QString& address) {
    bool isIPv4 = false;
    const IPAddr destination = qToBigEndian(QHostAddress(address).toIPv4Address(&isIPv4));
    MIB_IFROW adapter{};
    if (!isIPv4 || GetBestInterface(destination, &adapter.dwIndex) != NO_ERROR || GetIfEntry(&adapter) != NO_ERROR)
        return false;
    // PPP is left out: it is as often the line to the provider as a VPN.
    return adapter.dwType == IF_TYPE_PROP_VIRTUAL || adapter.dwType == IF_TYPE_TUNNEL;
}

} // namespace zz::platform
