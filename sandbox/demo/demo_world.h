/// Everything outside the app, on loopback and furnished: the service with a catalogue, and the public hosts by which
/// the app tells that it is online (127.0.0.71 to 73).
#pragma once

#include "sandbox/chat/helpdesk.h"
#include "sandbox/service/local_service.h"

namespace zz::sandbox {

class DemoWorld {
public:
    /// The catalogue has servers of many protocols for everybody, and premium ones for whoever is signed in.
    DemoWorld();

    LocalService service;

    HttpServer dnsServer;
    HttpServer siteByName;
    HttpServer siteByAddress;
    /// The chat server, which the settings name.
    Helpdesk helpdesk;

    /// Strikes the public hosts and the service alike; `Fault::none` heals.
    void setFault(Fault fault);
};

} // namespace zz::sandbox
