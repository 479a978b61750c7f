/// The page of the first start: language, region, start.
#pragma once

#include "core/widget/view.h"

namespace zz {

class IntroPage final : public ui::View {
public:
    ui::Node build() override;
};

} // namespace zz
