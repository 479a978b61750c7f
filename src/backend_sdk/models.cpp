#include "backend_sdk/models.h"

#include "backend_sdk/map_reader.h"

// A member that is read and dropped is one that every sound reply has.

namespace zz::backend {

Preferences Preferences::fromMap(Json map) {
    const MapReader isObject(map);
    return {std::move(map)};
}

User User::fromMap(const Json& map) {
    const MapReader reader(map);
    reader.objectOrEmpty("hashOptions");
    for (const char* flag : {"status", "phoneVerification", "mfa"})
        reader.boolean(flag);
    reader.objects("targets");

    QStringList labels;
    for (const Json& label : reader.listOrEmpty("labels"))
        labels.append(textForm(label));
    return {.id = reader.textForm("$id"),
            .createdAt = reader.textForm("$createdAt"),
            .name = reader.textForm("name"),
            .labels = labels,
            .email = reader.textForm("email"),
            .emailVerification = reader.boolean("emailVerification"),
            .prefs = Preferences::fromMap(reader.object("prefs"))};
}

Session Session::fromMap(const Json& map) {
    const MapReader reader(map);
    reader.listOrEmpty("factors");
    return {.id = reader.textForm("$id"),
            .createdAt = reader.textForm("$createdAt"),
            .updatedAt = reader.textForm("$updatedAt"),
            .ip = reader.textForm("ip"),
            .osName = reader.textForm("osName"),
            .osVersion = reader.textForm("osVersion"),
            .clientName = reader.textForm("clientName"),
            .clientVersion = reader.textForm("clientVersion"),
            .deviceBrand = reader.textForm("deviceBrand"),
            .deviceModel = reader.textForm("deviceModel"),
            .countryName = reader.textForm("countryName"),
            .current = reader.boolean("current")};
}

SessionList SessionList::fromMap(const Json& map) {
    const MapReader reader(map);
    reader.integer("total");
    SessionList list;
    for (const Json& session : reader.list("sessions"))
        list.sessions.append(Session::fromMap(session));
    return list;
}

Document Document::fromMap(Json map) {
    const MapReader reader(map);
    reader.listOrEmpty("$permissions");
    return {.id = reader.textForm("$id"), .createdAt = reader.textForm("$createdAt"), .data = std::move(map)};
}

DocumentList DocumentList::fromMap(Json map) {
    const MapReader reader(map);
    reader.integer("total");
    DocumentList list;
    list.documents.reserve(qsizetype(reader.list("documents").size()));
    for (Json& document : map["documents"])
        list.documents.append(Document::fromMap(std::move(document)));
    return list;
}

Token Token::fromMap(const Json& map) {
    const MapReader isObject(map);
    return {};
}

Execution Execution::fromMap(const Json& map) {
    const MapReader reader(map);
    reader.listOrEmpty("$permissions");
    reader.objects("requestHeaders");
    reader.objects("responseHeaders");
    return {.status = reader.textForm("status"),
            .responseStatusCode = reader.integer("responseStatusCode"),
            .responseBody = reader.textForm("responseBody"),
            .duration = reader.number("duration")};
}

} // namespace zz::backend
