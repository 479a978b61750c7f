#include "backend_sdk/client.h"

#include "backend_sdk/map_reader.h"
#include "backend_sdk/query_string.h"
#include "base/encoding.h"
#include "base/enum_names.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringDecoder>

namespace zz::backend {
namespace {

constexpr auto methodNames = enumNames<HttpMethod>("GET", "POST", "PATCH", "DELETE");
constexpr int noContent = 204;
constexpr int firstErrorStatus = 400;
/// Worded like a failure of the network, since errors are sorted by their text.
constexpr const char* noEndpoint = "SocketException: No backend endpoint is set";

[[noreturn]] void rethrowAsAppwriteException() {
    const ErrorPtr error = std::current_exception();
    if (errorAs<AppwriteException>(error))
        throw;
    throw AppwriteException(errorText(error));
}

net::Headers defaultHeaders(const ClientOptions& options) {
    net::Headers headers{{"content-type", "application/json"}, {"x-sdk-name", "Cpp"},
                         {"x-sdk-platform", "client"},         {"x-sdk-language", "cpp"},
                         {"x-sdk-version", "12.0.2"},          {"X-Appwrite-Response-Format", "1.5.0"}};
    if (!options.packageName.isEmpty())
        headers.set("Origin", "appwrite-windows://" + options.packageName);

    if (options.packageName.isEmpty() || options.computerName.isEmpty()) {
        qDebug("Error getting device info: the package or the computer has no name");
        headers.set("user-agent", "windows");
    } else {
        headers.set("user-agent",
                    options.packageName + '/' + options.appVersion + " (Windows NT; " + options.computerName + ')');
    }
    return headers;
}

ClientOptions withStorage(ClientOptions options) {
    if (!options.cookieStorage)
        options.cookieStorage = std::make_shared<MemoryCookieStorage>();
    return options;
}

Task<> initialise(std::shared_ptr<CookieStorage> storage) {
    try {
        co_await storage->init();
    } catch (...) {
        rethrowAsAppwriteException();
    }
}

net::HttpRequest prepareRequest(HttpMethod method, net::Headers headers, const Json& params, QUrl url) {
    Json given = Json::object();
    for (const auto& param : params.items()) {
        if (!param.value().is_null())
            given[param.key()] = param.value();
    }
    net::HttpRequest request{.method = methodNames.of(method), .url = std::move(url), .headers = std::move(headers)};
    if (method != HttpMethod::get)
        request.body = dumpJson(given);
    else if (const QString query = queryString(given); !query.isEmpty())
        request.url.setQuery(query);
    return request;
}

/// Passes cookies between a jar and one call. A failure of the jar does not fail the call.
class CookieManager {
public:
    CookieManager(CookieJar& jar, const QUrl& url)
        : jar_(jar), site_(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery)) {}

    Task<net::HttpRequest> onRequest(net::HttpRequest request) const {
        const Result<QList<Cookie>> cookies = co_await attempt(jar_.loadForRequest(site_));
        if (cookies && !cookies->isEmpty())
            request.headers.set("cookie", cookieHeader(*cookies));
        co_return request;
    }

    Task<> onResponse(net::Headers headers) const {
        const QList<Cookie> cookies = parseSetCookieHeader(headers.values("set-cookie").join(','));
        if (!cookies.isEmpty())
            co_await attempt(jar_.saveFromResponse(site_, cookies));
    }

private:
    CookieJar& jar_;
    QUrl site_;
};

/// UTF-8 unless the reply declares another charset that is known.
QString bodyText(const QByteArray& body, const QString& contentType) {
    static const QRegularExpression charset(R"(charset="?([\w-]+))");
    const auto encoding = QStringConverter::encodingForName(charset.match(contentType).captured(1).toLatin1());
    if (!encoding || encoding == QStringConverter::Utf8)
        return decodeUtf8Lossy(body);
    return QStringDecoder(*encoding).decode(body);
}

Json jsonOf(const QString& text) {
    std::optional<Json> data = parseJson(text.toUtf8());
    if (!data)
        throw FormatException("the reply is not valid JSON");
    return std::move(*data);
}

AppwriteException errorOf(const Json& body) {
    const MapReader reader(body);
    const auto has = [&](const char* name) { return !member(body, name).is_null(); };
    return AppwriteException(has("message") ? reader.text("message") : QString(),
                             has("code") ? std::optional(reader.integer("code")) : std::nullopt,
                             has("type") ? std::optional(reader.text("type")) : std::nullopt);
}

} // namespace

ClientIO::ClientIO(ClientOptions options)
    : options_(withStorage(std::move(options))), headers_(defaultHeaders(options_)),
      cookieJar_(*options_.clock, options_.cookieStorage), initialisation_(initialise(options_.cookieStorage)) {}

ClientIO& ClientIO::setEndpoint(const QString& endpoint) {
    endpoint_ = endpoint;
    return *this;
}

ClientIO& ClientIO::setProject(const QString& project) {
    project_ = project;
    return addHeader("X-Appwrite-Project", project);
}

ClientIO& ClientIO::setLocale(const QString& locale) {
    return addHeader("X-Appwrite-Locale", locale);
}

ClientIO& ClientIO::addHeader(const QString& name, const QString& value) {
    headers_.set(name, value);
    return *this;
}

QString ClientIO::realtimeEndpoint() const {
    static const QRegularExpression scheme("^http(?=s?://)");
    return QString(endpoint_).replace(scheme, "ws");
}

Task<> ClientIO::init() {
    if (initialisation_.error())
        initialisation_ = initialise(options_.cookieStorage);
    return initialisation_;
}

Task<> ClientIO::ready() {
    return endpoint_.isEmpty() ? failed(AppwriteException(noEndpoint)) : init();
}

Task<Response> ClientIO::call(HttpMethod method, QString path, net::Headers headers, Json params) {
    return decode<Response>(send(method, std::move(path), std::move(headers), std::move(params)),
                            [](Response response) { return response; });
}

Task<net::HttpResponse> ClientIO::send(HttpMethod method, QString path, net::Headers headers, Json params) {
    const Client keepAlive = shared_from_this();
    try {
        co_await ready();
        net::Headers allHeaders = headers_;
        for (const auto& [name, value] : headers)
            allHeaders.set(name, value);
        net::HttpRequest request = prepareRequest(method, allHeaders, params, QUrl(endpoint_ + path));
        request.route = options_.route;
        // Checked here, so that it holds for every transport.
        if (!request.headers.isSendable())
            throw net::NetError(net::NetFailure::invalidRequest);

        const CookieManager cookies(cookieJar_, request.url);
        request = co_await cookies.onRequest(request);
        const Task<net::HttpResponse> pending =
            options_.transport ? options_.transport(request) : net::sendHttp(*options_.clock, request);
        const net::HttpResponse reply = co_await pending;
        co_await cookies.onResponse(reply.headers);
        co_return reply;
    } catch (...) {
        rethrowAsAppwriteException();
    }
}

Response ClientIO::prepareResponse(const net::HttpResponse& reply) {
    if (reply.status == noContent)
        return {.data = ""};
    try {
        const QString contentType = reply.headers.value("content-type").value_or(QString()).toLower();
        const bool isJson = contentType.contains("application/json");
        const QString text = bodyText(reply.body, contentType);
        if (reply.status >= firstErrorStatus)
            throw isJson ? errorOf(jsonOf(text)) : AppwriteException(text);
        return {.data = isJson ? jsonOf(text) : Json(text)};
    } catch (...) {
        rethrowAsAppwriteException();
    }
}

Client createClient(ClientOptions options) {
    return std::make_shared<ClientIO>(std::move(options));
}

} // namespace zz::backend
