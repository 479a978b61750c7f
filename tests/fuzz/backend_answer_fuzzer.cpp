/// Whatever the backend answers, a call gives the data or the backend's error, each model is whole or refused with
/// `FormatException`, and the catalogue keeps only servers that read back as they were.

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

/// What a call makes of the body with each status.
void answer(const QByteArray& body) {
    // A reply that declares JSON is read as UTF-8, invalid bytes replaced.
    const std::optional<Json> parsed = parseJson(decodeUtf8Lossy(body).toUtf8());
    for (const int status : {200, 401, 503}) {
        for (const char* type : {"application/json; charset=utf-8", "text/plain; charset=iso-8859-1"}) {
            const net::HttpResponse reply{.status = status, .headers = {{"content-type", type}}, .body = body};
            try {
                const Response response = ClientIO::prepareResponse(reply);
                require(status < 400);
                if (type[0] == 'a')
                    require(parsed && response.data == *parsed);
                else
                    require(response.data.is_string());
            } catch (const AppwriteException&) {
                require(status >= 400 || (type[0] == 'a' && !parsed));
            }
        }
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
    answer(body);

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
