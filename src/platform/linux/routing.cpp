#include "platform/routing.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QUdpSocket>

namespace zz::platform {

bool isRoutedThroughTunnel(const QString& address) {
    // Connecting a datagram socket only picks the route, and with it the local address.
    constexpr quint16 discardPort = 9;
    QUdpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress(address), discardPort);
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
            if (entry.ip() == socket.localAddress())
                return adapter.flags().testFlag(QNetworkInterface::IsPointToPoint);
        }
    }
    return false;
}

} // namespace zz::platform
