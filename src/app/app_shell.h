/// The window's content once the app has started: the router's pages, and what must run for as long as they show.
#pragma once

#include "core/widget/view.h"

namespace zz {

class AppShell final : public ui::View {
public:
    void init() override;
    ui::Node build() override;
};

} // namespace zz
