#include "features/server/data/server_catalogue.h"

#include "base/encoding.h"
#include "core/logger/logger.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zz {
namespace {

constexpr char documentIdKey[] = "$id";

QString idOf(const Json& document) {
    return asText(member(document, documentIdKey)).value_or(QString());
}

std::optional<QString> optionalText(const Json& json) {
    return json.is_null() ? QString() : asText(json);
}

} // namespace

std::optional<ServerEntity> serverFromJson(const Json& json, std::string_view idKey) {
    const auto id = asText(member(json, idKey));
    const auto country = asText(member(json, "country"));
    const auto city = optionalText(member(json, "city"));
    const auto url = optionalText(member(json, "url"));
    const Json& experimental = member(json, "experimental");
    if (!id || id->isEmpty() || !country || !city || !url || !(experimental.is_null() || experimental.is_boolean()))
        return std::nullopt;
    return ServerEntity{*id, *country, *city, *url, asBool(experimental).value_or(false)};
}

Json serverToJson(const ServerEntity& server) {
    return {{"id", server.id},
            {"country", server.country},
            {"city", server.city},
            {"url", server.url},
            {"experimental", server.experimental}};
}

ScopeServers::Rank::Rank(QString id) : id(std::move(id)), number(parseInteger(this->id)) {}

bool ScopeServers::Rank::operator<(const Rank& other) const {
    if (number == other.number)
        return id < other.id;
    return number && (!other.number || *number < *other.number);
}

void ScopeServers::put(const Json& document) {
    const auto server = serverFromJson(document, documentIdKey);
    // It would pass for the automatic choice.
    if (server && !ServerEntity::isAutomaticId(server->id)) {
        servers_.insert_or_assign(Rank(server->id), *server);
        return;
    }
    Logger::app().warning("Skipping a malformed server document: " + idOf(document));
    remove(document);
}

void ScopeServers::remove(const Json& document) {
    servers_.erase(Rank(idOf(document)));
}

QList<ServerEntity> ScopeServers::merge(const std::vector<ScopeServers>& scopes) {
    using Entry = const std::pair<const Rank, ServerEntity>*;
    std::vector<Entry> entries;
    for (const ScopeServers& scope : scopes) {
        std::vector<Entry> added;
        for (const auto& entry : scope.servers_)
            added.push_back(&entry);
        std::ranges::set_union(std::exchange(entries, {}), added, std::back_inserter(entries),
                               [](Entry left, Entry right) { return left->first < right->first; });
    }
    QList<ServerEntity> servers;
    servers.reserve(std::ssize(entries));
    for (const Entry entry : entries)
        servers.append(entry->second);
    return servers;
}

} // namespace zz
