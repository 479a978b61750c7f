/// The REST client of the backend: one per endpoint, shared by the services on top of it.
///
///     const auto client = createClient({.clock = &clock, .cookieStorage = storage});
///     client->setEndpoint("https://api.example.test/v1").setProject(projectId);
///     const User user = co_await Account(client).get();
#pragma once

#include "async/background.h"
#include "backend_sdk/cookie_jar.h"
#include "backend_sdk/exception.h"
#include "base/json.h"
#include "net/http.h"

#include <QSysInfo>

namespace zz::backend {

enum class HttpMethod { get, post, patch, delete_ };

/// Carries one prepared request (method, URL, headers, body). Any status is a response.
using HttpTransport = std::function<Task<net::HttpResponse>(net::HttpRequest)>;

/// What a client is bound to for its whole life.
struct ClientOptions {
    /// Must outlive the client.
    Clock* clock = &systemClock();
    /// Null keeps the cookies in memory.
    std::shared_ptr<CookieStorage> cookieStorage = {};
    /// The trusted roots and the pinned address, for calls and for the websocket.
    net::Route route = {};
    /// Takes the place of `net::sendHttp`. The websocket does not pass through it.
    HttpTransport transport = {};

    // For "Origin" and "user-agent".
    QString packageName = {};
    QString appVersion = {};
    QString computerName = QSysInfo::machineHostName();
};

struct Response {
    /// The parsed body if the reply declares JSON, else its text.
    Json data;
};

/// A call keeps its client alive until it ends, and has no time-out of its own. A client whose endpoint was never set
/// sends nothing: its calls fail at once, as for a network that is down.
class ClientIO : public std::enable_shared_from_this<ClientIO> {
public:
    /// Use `createClient`.
    explicit ClientIO(ClientOptions options);

    /// Such as "https://host/v1".
    ClientIO& setEndpoint(const QString& endpoint);
    ClientIO& setProject(const QString& project);
    ClientIO& setLocale(const QString& locale);
    ClientIO& addHeader(const QString& name, const QString& value);

    /// Empty until set.
    const QString& endpoint() const { return endpoint_; }
    QString realtimeEndpoint() const;
    const QString& project() const { return project_; }
    const ClientOptions& options() const { return options_; }
    CookieJar& cookieJar() { return cookieJar_; }

    /// Readies the cookie storage, once; after a failure the next caller tries again. Calls do this by themselves.
    Task<> init();
    /// `init`, which also fails if there is no endpoint.
    Task<> ready();

    /// `path` is already escaped. Null params are dropped. Fails only with `AppwriteException`.
    Task<Response> call(HttpMethod method, QString path = {}, net::Headers headers = {}, Json params = {});

    /// `call`, with the data turned into a `Model`, which may throw `FormatException`. A large reply is decoded off
    /// the UI thread.
    template <class Model> Task<Model> callFor(HttpMethod method, QString path, Json params = {}) {
        return decode<Model>(send(method, std::move(path), {}, std::move(params)),
                             [](Response response) { return Model::fromMap(std::move(response.data)); });
    }

    /// What a call gives for the reply. Throws `AppwriteException` only: the backend's own error for a status of 400
    /// and above.
    static Response prepareResponse(const net::HttpResponse& reply);

private:
    /// Below this, decoding takes well under a millisecond.
    static constexpr qsizetype largeBodyBytes = 16 * 1024;

    Task<net::HttpResponse> send(HttpMethod method, QString path, net::Headers headers, Json params);
    template <class T> static Task<T> decode(Task<net::HttpResponse> pending, T (*convert)(Response)) {
        const net::HttpResponse reply = co_await pending;
        const auto work = [reply, convert] { return convert(prepareResponse(reply)); };
        if (reply.body.size() < largeBodyBytes)
            co_return work();
        co_return co_await runInBackground(work);
    }

    ClientOptions options_;
    QString endpoint_;
    QString project_;
    net::Headers headers_;
    CookieJar cookieJar_;
    Task<> initialisation_;
};

using Client = std::shared_ptr<ClientIO>;

/// Its initialisation starts at once.
Client createClient(ClientOptions options = {});

} // namespace zz::backend
