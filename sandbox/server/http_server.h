/// The HTTP/1.1 and websocket server on which every stand-in is built. It runs on the thread's event loop, records what
/// arrives and misbehaves on request.
///
///     CertificateAuthority authority;
///     HttpServer server({.address = "127.0.0.2", .authority = &authority, .names = {"api.example.test"}});
///     server.route("GET", "/v1/users/{id}", [](const Request& r) { return Reply::text(r.parameters["id"].toUtf8());
///     });
#pragma once

#include "sandbox/server/certificate_authority.h"
#include "sandbox/server/exchange.h"
#include "sandbox/server/web_socket_peer.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace zz::sandbox {

class Listener;

enum class Fault {
    none,

    // These strike a request, after it has been recorded.
    stall,      ///< no answer; the exchange joins HttpServer::held()
    drop,       ///< the connection closes unanswered and the route does not run
    dropReply,  ///< the route runs, but its reply is lost
    cutBody,    ///< the route's reply ends halfway through its announced body
    html,       ///< status 200 with a web page, as from a captive portal
    badGateway, ///< status 502 with a web page

    // These strike before there is a request, so only a whole server can have them.
    refuse,
    silence,              ///< accepts connections and never speaks, not even TLS
    wrongCertificate,     ///< from the right authority, for another name
    untrustedCertificate, ///< for the right names, from an unknown authority
    expiredCertificate,
};

struct ServerOptions {
    /// Any 127.0.0.x.
    QString address = "127.0.0.1";
    /// 0 takes a free one.
    quint16 port = 0;
    /// With an authority, which must outlive the server, it speaks TLS.
    const CertificateAuthority* authority = nullptr;
    /// What the certificate is for; the address if empty.
    QStringList names = {};
};

class HttpServer {
public:
    static constexpr int always = -1;

    /// Listens at once.
    explicit HttpServer(ServerOptions options = {});
    ~HttpServer();

    QString address() const { return options_.address; }
    quint16 port() const;
    /// Such as "127.0.0.2:40123".
    QString hostAndPort() const;
    /// Such as "https://127.0.0.2:40123/path"; with `host`, that stands in the address's place.
    QString url(const QString& path = {}, const QString& host = {}) const;
    /// The same with "ws" or "wss".
    QString webSocketUrl(const QString& path = {}, const QString& host = {}) const;

    // Patterns are those of matchPath; the method "*" is any. Of several matching routes the newest wins, so a test can
    // override one. No match gives 404, and an exception from a handler 500.
    void route(const QString& method, const QString& pattern, std::function<Reply(const Request&)> handler);
    void route(const QString& method, const QString& pattern, Reply reply);
    /// The handler answers when and how it likes.
    void routeDeferred(const QString& method, const QString& pattern, std::function<void(Exchange)> handler);
    /// Accepts websocket upgrades.
    void routeWebSocket(const QString& pattern, std::function<void(WebSocketPeer&)> opened = {});

    /// Strikes everything from now on; Fault::none heals. Open connections stay: see dropConnections.
    void setFault(Fault fault);
    /// Strikes the next `times` matching requests. Replaces the fault set for the same method and pattern.
    void setFault(const QString& method, const QString& pattern, Fault fault, int times = always);
    /// Cuts every open connection, the stalled ones too.
    void dropConnections();

    /// The stalled requests, oldest first. Answer one through its handle, or all of them with release.
    const QList<Exchange>& held() const { return held_; }
    /// Hands the stalled requests to their routes after all.
    void release();

    /// Every complete request so far, upgrades included, oldest first.
    const QList<Request>& requests() const { return requests_; }
    QList<Request> requests(const QString& method, const QString& pattern) const;
    void clearRequests() { requests_.clear(); }
    /// Accepted TCP connections, whether or not a request followed.
    int connectionCount() const;
    /// Every websocket so far, open or not, oldest first.
    QList<WebSocketPeer*> webSockets() const;

private:
    struct Route;
    struct RouteFault;

    void accept(QTcpSocket* socket, const QString& serverName);
    Fault takeFault(const Request& request);
    void serve(const Exchange& exchange, Fault fault);
    void runRoute(const Exchange& exchange, Fault fault);
    Identity identityUnder(Fault fault) const;

    ServerOptions options_;
    Fault fault_ = Fault::none;
    std::list<Route> routes_; // newest first; a list, as a running handler may add to it
    std::vector<RouteFault> routeFaults_;
    QList<Request> requests_;
    QList<Exchange> held_;
    std::vector<std::unique_ptr<WebSocketPeer>> webSockets_;
    std::unique_ptr<Listener> listener_;
};

} // namespace zz::sandbox
