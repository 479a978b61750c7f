#include "core/model/region.h"

#include "core/localization/translations.h"

#include <algorithm>

namespace zz {

QString regionName(Region region) {
    constexpr std::array<const char*, regions.size()> names{"ru", "cn", "ir", "af", "id", "other"};
    return names.at(std::size_t(region));
}

std::optional<Region> regionByName(const QString& name) {
    const auto found = std::ranges::find(regions, name, regionName);
    return found == regions.end() ? std::nullopt : std::optional(*found);
}

QString toString(Region region) {
    return "Region." + regionName(region);
}

QString present(Region region, const Translations& t) {
    const auto& names = t.settings.general.regions;
    switch (region) {
    case Region::ru:
        return names.ru();
    case Region::cn:
        return names.cn();
    case Region::ir:
        return names.ir();
    case Region::af:
        return names.af();
    case Region::id:
        return names.id();
    case Region::other:
        break;
    }
    return names.other();
}

} // namespace zz
