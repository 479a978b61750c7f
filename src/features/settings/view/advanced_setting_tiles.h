/// The advanced part of the settings page: the core's log and memory, its tests and its local ports.
#pragma once

#include "core/widget/view.h"

namespace zz {

class AdvancedSettingTiles final : public ui::View {
public:
    ui::Node build() override;

private:
    ui::Node urlTestIntervalTile();
    Task<> chooseUrlTestInterval();
};

} // namespace zz
