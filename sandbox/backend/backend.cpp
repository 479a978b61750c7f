#include "sandbox/backend/backend.h"

#include "sandbox/backend/call.h"
#include "sandbox/backend/wg_enroll.h"

#include <QJsonArray>
#include <QUrl>

namespace zz::sandbox {
namespace {

constexpr const char* realtimePath = "/v1/realtime";
constexpr int policyViolation = 1008;

bool matches(const Request& request, const QString& method, const QString& pattern) {
    return (method == "*" || method == request.method) && matchPath(pattern, request.path());
}

void sendFrame(WebSocketPeer& peer, const QString& type, const QJsonObject& data) {
    const QJsonObject frame{{"type", type}, {"data", data}};
    peer.sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

QStringList channelsOf(const WebSocketPeer& peer) {
    return peer.request().queryValues("channels[]");
}

QString documentsOf(const QString& databaseId, const QString& collectionId) {
    return "databases." + databaseId + ".collections." + collectionId + ".documents";
}

/// The change under every spelling: each id as it is and as "*", with and without the action.
QJsonArray eventsOf(const Change& change) {
    const auto spellings = [&](const char* member) { return QStringList{change.document[member].toString(), "*"}; };
    QJsonArray events;
    for (const QString& database : spellings("$databaseId")) {
        for (const QString& collection : spellings("$collectionId")) {
            for (const QString& document : spellings("$id")) {
                const QString subject = documentsOf(database, collection) + '.' + document;
                events.append(subject + '.' + change.action);
                events.append(subject);
            }
        }
    }
    return events;
}

} // namespace

Backend::Backend(BackendOptions options)
    : database(options.databaseId, [this](const Change& change) { publish(change); }), options_(std::move(options)) {
    setFunction("wg_enroll", wgEnrollFunction());
    setFunction("delete_account", [this](const FunctionCall& call) {
        if (call.userId.isEmpty())
            return FunctionResult::json({{"success", false}, {"error", "unauthorized"}}, 401);
        accounts.remove(call.userId);
        return FunctionResult::json({{"success", true}});
    });
}

Backend::~Backend() = default;

HttpServer& Backend::addEndpoint(ServerOptions options) {
    HttpServer& server = *servers_.emplace_back(std::make_unique<HttpServer>(std::move(options)));
    server.route("*", "/v1/*", [this](const Request& request) { return handle(request); });
    server.routeWebSocket(realtimePath, [this](WebSocketPeer& peer) { greet(peer); });
    endpoints_.append(&server);
    return server;
}

Reply Backend::handle(const Request& request) {
    requests_.append(request);
    try {
        throwScriptedFailure(request);
        return Call(*this, request).answer();
    } catch (const ApiError& error) {
        return jsonReply({{"message", error.message}, {"code", error.code}, {"type", error.type}}, error.code);
    }
}

void Backend::failWith(const QString& method, const QString& pattern, ApiError error, int times) {
    failures_.removeIf([&](const Failure& failure) { return failure.method == method && failure.pattern == pattern; });
    failures_.prepend({method, pattern, std::move(error), times});
}

QList<Request> Backend::requests(const QString& method, const QString& pattern) const {
    QList<Request> found = requests_;
    found.removeIf([&](const Request& request) { return !matches(request, method, pattern); });
    return found;
}

QList<FunctionCall> Backend::functionCalls(const QString& functionId) const {
    QList<FunctionCall> found = functionCalls_;
    found.removeIf([&](const FunctionCall& call) { return call.functionId != functionId; });
    return found;
}

QList<WebSocketPeer*> Backend::realtimeSockets() const {
    QList<WebSocketPeer*> sockets;
    for (const HttpServer* server : endpoints_)
        sockets += server->webSockets();
    sockets.removeIf(
        [](const WebSocketPeer* peer) { return !peer->isOpen() || peer->request().path() != realtimePath; });
    return sockets;
}

void Backend::throwScriptedFailure(const Request& request) {
    for (Failure& failure : failures_) {
        if (failure.times == 0 || !matches(request, failure.method, failure.pattern))
            continue;
        if (failure.times != HttpServer::always)
            --failure.times;
        throw failure.error;
    }
}

const Session* Backend::sessionOf(const Request& request) const {
    for (const QString& pair : request.header("Cookie").split("; ")) {
        if (pair.section('=', 0, 0) == sessionCookieName())
            return accounts.findSessionBySecret(QUrl::fromPercentEncoding(pair.section('=', 1).toUtf8()));
    }
    return nullptr;
}

QString Backend::userOf(const Request& request) const {
    const Session* session = sessionOf(request);
    return session ? session->userId : QString();
}

void Backend::greet(WebSocketPeer& peer) const {
    if (peer.request().queryValue("project") != options_.projectId || channelsOf(peer).isEmpty()) {
        sendFrame(peer, "error", {{"code", policyViolation}, {"message", "Missing or unknown project or channels"}});
        return peer.close(policyViolation);
    }
    const QString userId = userOf(peer.request());
    sendFrame(peer, "connected",
              {{"channels", QJsonArray::fromStringList(channelsOf(peer))},
               {"user", userId.isEmpty() ? QJsonValue() : QJsonObject{{"$id", userId}}}});
}

void Backend::publish(const Change& change) const {
    const QString documents = documentsOf(options_.databaseId, change.document["$collectionId"].toString());
    const QStringList channels{"documents", documents, documents + '.' + change.document["$id"].toString()};
    for (WebSocketPeer* peer : realtimeSockets()) {
        const QString userId = userOf(peer->request());
        const bool listens =
            std::ranges::any_of(channelsOf(*peer), [&](const QString& channel) { return channels.contains(channel); });
        if (!listens || !mayRead(change.collectionReaders, userId) || !mayRead(change.readers, userId))
            continue;
        sendFrame(*peer, "event",
                  {{"events", eventsOf(change)},
                   {"channels", QJsonArray::fromStringList(channels)},
                   {"timestamp", change.document["$updatedAt"]},
                   {"payload", change.document}});
    }
}

} // namespace zz::sandbox
