/// The row that shows the user's region and lets them choose it: `ui::view<RegionPrefTile>()`.
#pragma once

#include "core/widget/view.h"

namespace zz {

class RegionPrefTile final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> choose();
};

} // namespace zz
