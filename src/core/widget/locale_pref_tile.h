/// The row that shows the interface's language and lets the user choose it: `ui::view<LocalePrefTile>()`.
#pragma once

#include "core/widget/view.h"

namespace zz {

class LocalePrefTile final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> choose();
};

} // namespace zz
