/// The stand-in for the backend: REST under "/v1" and the realtime websocket, on any number of endpoints that share one
/// state. It reads and writes JSON with Qt's classes, which the client never uses.
///
///     Backend backend;
///     HttpServer& server = backend.addEndpoint({.address = "127.0.0.2", .authority = &authority});
///     const QString userId = backend.accounts.add({.email = "ann@example.test", .password = "password1"}).id;
///     backend.database.put("plans", "month", {{"price", 5}});
///     backend.database.put("subscriptions", "s1", {{"user_id", userId}}, {"user:" + userId});
///     backend.setFunction("pay", [](const FunctionCall& call) { return FunctionResult::json({{"ok", true}}); });
///     // The client's endpoint is server.url("/v1"). The server records requests and plays faults.
#pragma once

#include "sandbox/backend/accounts.h"
#include "sandbox/backend/database.h"
#include "sandbox/server/http_server.h"

#include <QJsonDocument>

namespace zz::sandbox {

struct BackendOptions {
    QString projectId = "zizuvidezez";
    QString databaseId = "zizuvidezez";
};

struct FunctionCall {
    QString functionId;
    /// Empty for a guest.
    QString userId;
    QString body;

    QJsonObject json() const { return QJsonDocument::fromJson(body.toUtf8()).object(); }
};

struct FunctionResult {
    QString body = {};
    int statusCode = 200;
    /// "failed" for a function that crashed or ran out of time.
    QString status = "completed";

    static FunctionResult json(const QJsonObject& body, int statusCode = 200) {
        return {QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), statusCode};
    }
};

/// May throw `ApiError`.
using Function = std::function<FunctionResult(const FunctionCall&)>;

class Backend {
public:
    explicit Backend(BackendOptions options = {});
    ~Backend();

    Accounts accounts;
    Database database;

    /// Starts a server, which lives as long as the backend. Give each a 127.0.0.x of its own: cookies ignore ports.
    HttpServer& addEndpoint(ServerOptions options = {});
    const QList<HttpServer*>& endpoints() const { return endpoints_; }
    /// Answers one REST request that came by another road, such as a gateway.
    Reply handle(const Request& request);

    /// Answers the next `times` matching requests with `error`, on every road. Patterns begin with "/v1".
    /// With 0 times it heals.
    void failWith(const QString& method, const QString& pattern, ApiError error, int times = HttpServer::always);
    /// The REST requests that were answered, on every road, oldest first.
    QList<Request> requests(const QString& method = "*", const QString& pattern = "/*") const;
    void clearRequests() { requests_.clear(); }

    /// An unknown function is a 404. "delete_account" and "wg_enroll" are there from the start.
    void setFunction(const QString& functionId, Function function) { functions_[functionId] = std::move(function); }
    QList<FunctionCall> functionCalls(const QString& functionId) const;

    /// The open realtime sockets of all endpoints. Each hears of the changes to the documents that it may read.
    QList<WebSocketPeer*> realtimeSockets() const;

    /// The name of the cookie that carries a session's secret.
    QString sessionCookieName() const { return "a_session_" + options_.projectId; }

private:
    class Call;
    struct Failure {
        QString method;
        QString pattern;
        ApiError error;
        int times;
    };

    void throwScriptedFailure(const Request& request);
    /// Null for a guest.
    const Session* sessionOf(const Request& request) const;
    QString userOf(const Request& request) const;
    void greet(WebSocketPeer& peer) const;
    void publish(const Change& change) const;

    BackendOptions options_;
    QMap<QString, Function> functions_;
    QList<FunctionCall> functionCalls_;
    QList<Failure> failures_;
    QList<Request> requests_;
    QList<HttpServer*> endpoints_;
    std::vector<std::unique_ptr<HttpServer>> servers_;
};

} // namespace zz::sandbox
