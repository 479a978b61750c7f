/// The settings: the app's own preferences and a chosen few of the core's options.
#pragma once

#include "core/widget/view.h"

namespace zz {

class SettingsOverviewPage final : public ui::View {
public:
    ui::Node build() override;
};

} // namespace zz
