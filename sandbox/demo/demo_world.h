/// Everything outside the app, on loopback and furnished: the service with a catalogue, and the public hosts by which
/// the app tells that it is online (127.0.0.71 to 73).
#pragma once

#include "sandbox/service/local_service.h"
#include "sandbox/shop/shop.h"

namespace zz::sandbox {

class DemoWorld {
public:
    /// The catalogue has servers of many protocols for everybody, and premium ones for whoever has paid.
    DemoWorld();

    LocalService service;
    /// Sells the premium servers. `checkoutOpener` is its till.
    Shop shop{service.backend};

    HttpServer dnsServer;
    HttpServer siteByName;
    HttpServer siteByAddress;

    /// Strikes the public hosts and the service alike; `Fault::none` heals.
    void setFault(Fault fault);
};

} // namespace zz::sandbox
