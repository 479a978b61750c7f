/// Whatever the backend answers, a call gives the data or the backend's error as the body states it, each model is
/// whole or refused with `FormatException`, and the catalogue keeps only servers that read back as they were.

#include "backend_sdk/client.h"
#include "backend_sdk/models.h"
#include "base/encoding.h"
#include "features/server/data/server_catalogue.h"
#include "fuzz/require.h"

namespace {

using namespace zz;
using namespace zz::backend;

using zz::fuzz::require;

template <class Model> void readAs(const Json& data) {
    try {
        (void)Model::fromMap(data);
    } catch (const FormatException&) {
    }
}

/// The call's answer; every failure of a call is an `AppwriteException`.
std::optional<Response> call(int status, const char* type, const QByteArray& body) {
    const net::HttpResponse reply{.status = status, .headers = {{"content-type", type}}, .body = body};
    try {
        return ClientIO::prepareResponse(reply);
    } catch (const AppwriteException&) {
        return std::nullopt;
    }
}

/// The exception that a call throws, or none for an answer.
std::optional<AppwriteException> refusal(int status, const char* type, const QByteArray& body) {
    const net::HttpResponse reply{.status = status, .headers = {{"content-type", type}}, .body = body};
    try {
        (void)ClientIO::prepareResponse(reply);
    } catch (const AppwriteException& error) {
        return error;
    }
    return std::nullopt;
}

/// The input read as the fields of an error, cut at zero bytes: message, type and code, each present only if given.
struct ErrorFields {
    QString message;
    std::optional<QString> type;
    std::optional<int> code;

    explicit ErrorFields(const QByteArray& bytes) {
        const QList<QByteArray> parts = bytes.split('\0');
        message = decodeUtf8Lossy(parts.value(0));
        if (parts.size() > 1)
            type = decodeUtf8Lossy(parts[1]);
        bool isNumber = false;
        if (const int number = parts.value(2).toInt(&isNumber); isNumber)
            code = number;
    }
};

/// A JSON error carries its members; any other error body is the message itself.
void checkErrors(const QByteArray& body) {
    const ErrorFields fields(body);
    Json error{{"message", fields.message}};
    if (fields.type)
        error["type"] = *fields.type;
    if (fields.code)
        error["code"] = *fields.code;
    for (const int status : {400, 401, 404, 500, 503}) {
        const auto thrown = refusal(status, "application/json", dumpJson(error));
        require(thrown && thrown->message() == fields.message && thrown->type() == fields.type &&
                thrown->code() == fields.code);

        const auto latin = refusal(status, "text/plain; charset=iso-8859-1", body);
        require(latin && latin->message() == QString::fromLatin1(body) && !latin->type() && !latin->code());
        if (const std::optional<QString> text = decodeUtf8(body)) {
            const auto plain = refusal(status, "text/html", body);
            require(plain && plain->message() == *text && !plain->type() && !plain->code());
        }
    }
}

/// What a call makes of a body that it takes.
void checkAnswers(const QByteArray& body) {
    // No content is an empty text, whatever the body and its type.
    for (const char* type : {"application/json", "text/plain"}) {
        const auto empty = call(204, type, body);
        require(empty && empty->data == Json(""));
    }
    const auto latin = call(200, "text/plain; charset=iso-8859-1", body);
    require(latin && latin->data == Json(QString::fromLatin1(body)));

    const auto json = call(200, "application/json; charset=utf-8", body);
    if (decodeUtf8(body)) {
        const std::optional<Json> parsed = parseJson(body);
        require(json.has_value() == parsed.has_value() && (!parsed || json->data == *parsed));
    }
    // Whatever a reply gives, the same data written out gives it again.
    if (json) {
        const auto again = call(201, "application/json", dumpJson(json->data));
        require(again && again->data == json->data);
    }
}

void checkServer(const Json& document) {
    for (const std::string_view idKey : {"$id", "id"}) {
        if (const auto server = serverFromJson(document, idKey))
            require(!server->id.isEmpty() && serverFromJson(serverToJson(*server), "id") == *server);
    }
}

/// The catalogue of two scopes: one server per id, never the automatic choice.
void checkCatalogue(const DocumentList& list) {
    std::vector<ScopeServers> scopes(2);
    for (qsizetype index = 0; index < list.documents.size(); ++index)
        scopes[size_t(index % 2)].put(list.documents[index].data);
    QStringList ids;
    for (const ServerEntity& server : ScopeServers::merge(scopes)) {
        require(!ServerEntity::isAutomaticId(server.id) && !ids.contains(server.id));
        ids.append(server.id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QByteArray body(data, qsizetype(size));
    checkErrors(body);
    checkAnswers(body);

    const std::optional<Json> json = parseJson(body);
    if (!json)
        return 0;
    readAs<Preferences>(*json);
    readAs<User>(*json);
    readAs<Session>(*json);
    readAs<SessionList>(*json);
    readAs<Document>(*json);
    readAs<Token>(*json);
    readAs<Execution>(*json);
    checkServer(*json);
    DocumentList list;
    try {
        list = DocumentList::fromMap(*json);
    } catch (const FormatException&) {
        return 0;
    }
    for (const Document& document : list.documents)
        checkServer(document.data);
    checkCatalogue(list);
    return 0;
}
