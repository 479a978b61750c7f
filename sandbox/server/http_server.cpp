#include "sandbox/server/http_server.h"

#include "sandbox/server/listener.h"

#include <algorithm>
#include <stdexcept>

namespace zz::sandbox {
namespace {

constexpr auto webPage = "<!DOCTYPE html><html><body>This network needs your attention.</body></html>";

bool matches(const QString& method, const QString& pattern, const Request& request) {
    return (method == "*" || method == request.method) && matchPath(pattern, request.path());
}

void deliver(const Exchange& exchange, const Reply& reply, Fault fault) {
    if (fault == Fault::dropReply) {
        exchange.drop();
    } else if (fault == Fault::cutBody) {
        exchange.write(reply.serialized().chopped(reply.body.size() / 2 + 1));
        exchange.close();
    } else {
        exchange.reply(reply);
    }
}

} // namespace

struct HttpServer::Route {
    QString method;
    QString pattern;
    std::function<void(const Exchange&, Fault)> run;
};

struct HttpServer::RouteFault {
    QString method;
    QString pattern;
    Fault fault;
    int remaining;
};

HttpServer::HttpServer(ServerOptions options)
    : options_(std::move(options)), listener_(std::make_unique<Listener>(options_.address, options_.port,
                                                                         std::bind_front(&HttpServer::accept, this))) {
    setFault(Fault::none);
}

HttpServer::~HttpServer() = default;

quint16 HttpServer::port() const {
    return listener_->port();
}

QString HttpServer::hostAndPort() const {
    return address() + ':' + QString::number(port());
}

QString HttpServer::url(const QString& path, const QString& host) const {
    return (options_.authority != nullptr ? "https://" : "http://") + (host.isEmpty() ? address() : host) + ':' +
           QString::number(port()) + path;
}

QString HttpServer::webSocketUrl(const QString& path, const QString& host) const {
    return "ws" + url(path, host).mid(QStringView(u"http").size());
}

void HttpServer::route(const QString& method, const QString& pattern, std::function<Reply(const Request&)> handler) {
    routes_.push_front({method, pattern, [handler = std::move(handler)](const Exchange& exchange, Fault fault) {
                            deliver(exchange, handler(exchange.request()), fault);
                        }});
}

void HttpServer::route(const QString& method, const QString& pattern, Reply reply) {
    route(method, pattern, [reply = std::move(reply)](const Request&) { return reply; });
}

void HttpServer::routeDeferred(const QString& method, const QString& pattern, std::function<void(Exchange)> handler) {
    routes_.push_front({method, pattern, [handler = std::move(handler)](const Exchange& exchange, Fault fault) {
                            // The reply is not ours to cut, so it is lost whole.
                            if (fault != Fault::none) {
                                exchange.drop();
                            }
                            handler(exchange);
                        }});
}

void HttpServer::routeWebSocket(const QString& pattern, std::function<void(WebSocketPeer&)> opened) {
    routeDeferred("GET", pattern, [this, opened = std::move(opened)](const Exchange& exchange) {
        if (exchange.request().header("Upgrade").toLower() != "websocket") {
            exchange.reply(Reply::text("Upgrade required", 426));
            return;
        }
        WebSocketPeer& peer = *webSockets_.emplace_back(std::make_unique<WebSocketPeer>(exchange));
        if (opened) {
            opened(peer);
        }
    });
}

void HttpServer::setFault(Fault fault) {
    fault_ = fault;
    listener_->setRefusing(fault == Fault::refuse);
    listener_->setSilent(fault == Fault::silence);
    if (options_.authority != nullptr) {
        listener_->setIdentity(identityUnder(fault));
    }
}

void HttpServer::setFault(const QString& method, const QString& pattern, Fault fault, int times) {
    if (fault >= Fault::refuse) {
        throw std::invalid_argument("only a whole server can have this fault");
    }
    std::erase_if(routeFaults_, [&](const RouteFault& old) { return old.method == method && old.pattern == pattern; });
    routeFaults_.insert(routeFaults_.begin(), {method, pattern, fault, times});
}

Identity HttpServer::identityUnder(Fault fault) const {
    const QStringList names = options_.names.isEmpty() ? QStringList{address()} : options_.names;
    switch (fault) {
    case Fault::wrongCertificate:
        return options_.authority->issue({"somebody-else.invalid"});
    case Fault::untrustedCertificate:
        return CertificateAuthority().issue(names);
    case Fault::expiredCertificate:
        return options_.authority->issue(names, CertificateAuthority::Validity::expired);
    default:
        return options_.authority->issue(names);
    }
}

void HttpServer::dropConnections() {
    held_.clear();
    listener_->dropConnections();
}

void HttpServer::release() {
    for (const Exchange& exchange : std::exchange(held_, {})) {
        runRoute(exchange, Fault::none);
    }
}

QList<Request> HttpServer::requests(const QString& method, const QString& pattern) const {
    QList<Request> found = requests_;
    found.removeIf([&](const Request& request) { return !matches(method, pattern, request); });
    return found;
}

int HttpServer::connectionCount() const {
    return listener_->connectionCount();
}

QList<WebSocketPeer*> HttpServer::webSockets() const {
    QList<WebSocketPeer*> peers;
    for (const auto& peer : webSockets_) {
        peers << peer.get();
    }
    return peers;
}

void HttpServer::accept(QTcpSocket* socket, const QString& serverName) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, serverName, buffer = QByteArray()] mutable {
        buffer += socket->readAll();
        std::optional<Request> request = takeRequest(buffer);
        if (!request) {
            return;
        }
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        request->serverName = serverName;
        requests_ << *request;
        serve(Exchange(*request, socket), takeFault(*request));
    });
}

Fault HttpServer::takeFault(const Request& request) {
    for (RouteFault& entry : routeFaults_) {
        if (entry.remaining != 0 && entry.fault != Fault::none && matches(entry.method, entry.pattern, request)) {
            entry.remaining -= entry.remaining == always ? 0 : 1;
            return entry.fault;
        }
    }
    return fault_ < Fault::refuse ? fault_ : Fault::none;
}

void HttpServer::serve(const Exchange& exchange, Fault fault) {
    switch (fault) {
    case Fault::stall:
        held_ << exchange;
        break;
    case Fault::drop:
        exchange.drop();
        break;
    case Fault::html:
        exchange.reply(Reply::html(webPage));
        break;
    case Fault::badGateway:
        exchange.reply(Reply::html(webPage, 502));
        break;
    default:
        runRoute(exchange, fault);
    }
}

void HttpServer::runRoute(const Exchange& exchange, Fault fault) {
    Request request = exchange.request();
    const auto found = std::find_if(routes_.begin(), routes_.end(),
                                    [&](const Route& route) { return matches(route.method, route.pattern, request); });
    if (found == routes_.end()) {
        deliver(exchange, Reply::text("Not found", 404), fault);
        return;
    }
    request.parameters = *matchPath(found->pattern, request.path());
    try {
        found->run(Exchange(request, exchange.socket()), fault);
    } catch (const std::exception& error) {
        exchange.reply(Reply::text(error.what(), 500));
    }
}

} // namespace zz::sandbox
