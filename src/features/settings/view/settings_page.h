/// The settings: the app's own preferences and a chosen few of the core's options, and the two ways back to a clean
/// start.
#pragma once

#include "core/widget/view.h"

namespace zz {

class SettingsOverviewPage final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> confirmReset();
    Task<> confirmClearAll();
};

} // namespace zz
