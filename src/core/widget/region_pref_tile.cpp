#include "core/widget/region_pref_tile.h"

#include "core/preferences/config_options.h"
#include "core/widget/kit.h"

namespace zz {
namespace {

using namespace ui;

/// Unlike in the kit's choice dialog, the selected row can be chosen again: that resets the direct DNS address.
class RegionDialog final : public Dialog<Region> {
public:
    Node build() override {
        const Region current = watch(ConfigOptions::region);
        const auto choice = [&](Region region) -> Node {
            return radioTile(present(region, texts()), region == current, {})
                .onPressed([this, region] { close(region); })
                .autofocus(region == current);
        };
        return alertDialog(texts().settings.general.region()).tiles({each(regions, choice)});
    }
};

} // namespace

Node RegionPrefTile::build() {
    return tile(texts().settings.general.region(), [this] { return choose(); })
        .subtitle(present(watch(ConfigOptions::region), texts()))
        .icon(Icon::place)
        .chevron();
}

Task<> RegionPrefTile::choose() {
    if (const auto region = co_await showDialog<RegionDialog>(this))
        co_await chooseRegion(scope(), *region);
}

} // namespace zz
