#include "core/appwrite/doh_lookup.h"

#include "async/combine.h"
#include "async/timing.h"
#include "base/json.h"
#include "net/http.h"

#include <QHostAddress>

namespace zz {
namespace {

constexpr auto connectLimit = 3s;
constexpr auto headLimit = 4s;
constexpr auto bodyLimit = 2s;
constexpr auto lookupLimit = 6s;
constexpr qint64 maxAnswerBytes = 1024 * 1024;
constexpr int statusOk = 200;
constexpr qint64 recordA = 1;
constexpr qint64 recordAaaa = 28;

std::optional<QString> parseAddress(const QString& text) {
    const QHostAddress address(text);
    // Qt also takes "1.2.3" and "0x7f.1" for IPv4 addresses.
    const bool isPlain = text.contains(':') ? address.scopeId().isEmpty() : address.toString() == text;
    return !address.isNull() && isPlain ? std::optional(address.toString()) : std::nullopt;
}

Task<QStringList> queryProvider(Clock& clock, QUrl url) {
    const Completer<> headArrived;
    const auto onHead = [headArrived](const net::HttpResponse& head) {
        if (head.status != statusOk)
            return failed(Error("the resolver refused"));
        headArrived.complete();
        return completed();
    };
    const Task<net::HttpResponse> call =
        net::sendHttp(clock, {.url = url,
                              .headers = {{"Accept", "application/dns-json"}},
                              .timeouts = {.total = connectLimit + headLimit + bodyLimit,
                                           .connect = connectLimit,
                                           .send = headLimit,
                                           .receive = headLimit},
                              .maxBodyBytes = maxAnswerBytes,
                              .onHead = onHead});
    call.whenDone([headArrived](const auto&) { headArrived.complete(); });
    const Guard clockLives(&clock);
    co_await headArrived.task();
    if (!clockLives)
        co_return QStringList();
    const auto response = co_await attempt(timeout(clock, bodyLimit, call));
    co_return response ? addressesIn(response->body) : QStringList();
}

} // namespace

QStringList addressesIn(const QByteArray& body) {
    const Json answer = parseJson(body).value_or(Json());
    const Json& records = member(answer, "Answer");
    if (!records.is_array())
        return {};
    QStringList addresses;
    for (const Json& record : records) {
        const Json& type = member(record, "type");
        const Json& data = member(record, "data");
        if (!record.is_object() || !(type.is_null() || asInteger(type)) || !(data.is_null() || data.is_string()))
            return {};
        if (data.is_null() || (asInteger(type) != recordA && asInteger(type) != recordAaaa))
            continue;
        if (const auto address = parseAddress(*asText(data)))
            addresses << *address;
    }
    return addresses;
}

Task<QStringList> dohLookup(Clock& clock, BuildSettings::Backend settings, QString host) {
    std::vector<Task<QStringList>> queries;
    for (const QString& base : {settings.resolverAAddress + "/resolve", settings.resolverBAddress + "/dns-query",
                                settings.resolverAHost + "/resolve", settings.resolverBHost + "/dns-query"})
        queries.push_back(queryProvider(clock, QUrl("https://" + base + "?name=" + host + "&type=A")));

    const auto answers = co_await attempt(timeout(clock, lookupLimit, allOf(std::move(queries))));
    QStringList merged;
    for (const QStringList& answer : answers.value_or(std::vector<QStringList>()))
        merged += answer;
    merged.removeDuplicates();
    co_return merged;
}

} // namespace zz
