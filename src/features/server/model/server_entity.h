#pragma once

#include <QString>

namespace zz {

class Translations;

/// One server of the catalogue, or the pseudo-server that stands for the automatic choice.
struct ServerEntity {
    static constexpr QStringView automaticId = u"AUTO";

    QString id;
    QString country;
    QString city;
    /// The share link. It holds credentials: never log or show it.
    QString url;
    bool experimental = false;

    bool operator==(const ServerEntity&) const = default;

    static ServerEntity automatic();

    bool isAutomatic() const { return id == automaticId; }
    /// Premium servers are those whose id is an integer below 100.
    bool isPremium() const;
    /// "7: Germany, Frankfurt", or the translated name of the automatic choice.
    QString displayName(const Translations& t) const;
};

} // namespace zz
