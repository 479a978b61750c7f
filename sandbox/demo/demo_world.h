/// Everything outside the app, on loopback and furnished: the service with a catalogue and this build as its newest
/// release, its web host with a few notices (127.0.0.74), and the public hosts by which the app tells that it is online
/// (127.0.0.71 to 73).
#pragma once

#include "sandbox/chat/helpdesk.h"
#include "sandbox/notices/notice_host.h"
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
    /// The chat server, which the settings name.
    Helpdesk helpdesk;

    /// Its keys are made at start; the app finds the notices only once `noticePublisher.writeKeys` has put them where
    /// it looks.
    NoticePublisher noticePublisher;
    /// The service's web host. At first it has the sample notices, dated from the world's start.
    NoticeHost noticeHost;

    /// Strikes the public hosts and the service alike; `Fault::none` heals.
    void setFault(Fault fault);
    /// Signs and encrypts `text`, and serves that in place of the notices before.
    void publishNotices(const QByteArray& text);
};

} // namespace zz::sandbox
