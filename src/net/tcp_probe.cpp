#include "net/tcp_probe.h"

#include "async/timing.h"
#include "net/connection.h"

namespace zz::net {

Task<bool> isTcpReachable(Clock& clock, QUrl url, QString pinnedAddress, Duration limit) {
    const CallUnderWay underWay;
    const Route route{.pinnedAddress = std::move(pinnedAddress)};
    if (!isDialable(url, route))
        co_return false;
    url.setPort(portOf(url));
    url.setScheme("tcp");

    const Completer<> changed;
    Connection connection([changed] { changed.complete(); });
    connection.open(url, route);
    co_await attempt(timeout(clock, limit, changed.task()));
    co_return connection.isEstablished();
}

} // namespace zz::net
