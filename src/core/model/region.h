/// Where the user lives, which decides what is routed around the tunnel.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zz {

class Translations;

enum class Region { ru, cn, ir, af, id, other };

inline constexpr std::array regions{Region::ru, Region::cn, Region::ir, Region::af, Region::id, Region::other};

/// The stored form, such as "ru".
QString regionName(Region region);
std::optional<Region> regionByName(const QString& name);

/// For logs, such as "Region.ru".
QString toString(Region region);

/// The name that the user sees.
QString present(Region region, const Translations& t);

} // namespace zz
