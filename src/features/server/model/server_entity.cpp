#include "features/server/model/server_entity.h"

#include "base/encoding.h"
#include "core/localization/translations.h"

namespace zz {

namespace {
constexpr qint64 firstPublicId = 100;
}

ServerEntity ServerEntity::automatic() {
    ServerEntity server;
    server.id = automaticId.toString();
    return server;
}

bool ServerEntity::isPremium() const {
    const auto number = parseInteger(id);
    return number && *number < firstPublicId;
}

QString ServerEntity::displayName(const Translations& t) const {
    if (isAutomaticId(id))
        return t.server.automatic();
    QString name = id + ": " + country;
    if (!city.isEmpty() && city != "Unknown")
        name += ", " + city;
    return name;
}

} // namespace zz
