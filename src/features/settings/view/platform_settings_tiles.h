/// The top of the settings page: what this platform recommends, while there is something to recommend.
#pragma once

#include "core/widget/view.h"

namespace zz {

class PlatformSettingsTiles final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> fixMicrosoftStore();
};

} // namespace zz
