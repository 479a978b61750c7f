/// The servers of every scope, and how they are read from the backend's documents.
#pragma once

#include "base/json.h"
#include "features/server/model/server_entity.h"

#include <QList>

#include <map>
#include <vector>

namespace zz {

/// None unless `json` has a text id under `idKey` and a text "country", and nothing of a wrong type.
std::optional<ServerEntity> serverFromJson(const Json& json, std::string_view idKey);
Json serverToJson(const ServerEntity& server);

/// The servers of one scope, kept in order: numeric ids ascending, then the others by their text.
class ScopeServers {
public:
    /// Adds or replaces the document's server. A malformed document is logged, and takes its server out.
    void put(const Json& document);
    void remove(const Json& document);

    /// One list in the same order. Of two servers with one id, that of the earlier scope is taken.
    static QList<ServerEntity> merge(const std::vector<ScopeServers>& scopes);

private:
    struct Rank {
        explicit Rank(QString id);
        bool operator<(const Rank& other) const;

        QString id;
        std::optional<qint64> number;
    };

    std::map<Rank, ServerEntity> servers_;
};

} // namespace zz
