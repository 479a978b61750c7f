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
    /// Whether an id from outside, in any case, names the automatic choice.
    static bool isAutomaticId(const QString& id) { return id.toUpper() == automaticId; }

    /// Exactly the automatic choice's id: an id from outside is mapped to it when it is read.
    bool isAutomatic() const { return id == automaticId; }
    /// Premium servers are those whose id is an integer below 100.
    bool isPremium() const;
    /// "7: Germany, Frankfurt", or the translated name of the automatic choice.
    QString displayName(const Translations& t) const;
};

} // namespace zz
