/// A window that shows whatever a test's lambda builds.
#pragma once

#include "core/widget/view.h"
#include "support/test_container.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {

class KitFixture : public testing::Test {
protected:
    using Build = std::function<ui::Node(ui::View&)>;

    struct Sketch : ui::View {
        void setProps(Build given) { describe = std::move(given); }
        ui::Node build() override { return describe(*this); }
        Build describe;
    };

    void show(Build build) { window.show(ui::view<Sketch>(std::move(build))); }

    TestContainer app;
    TestWindow window{app};
};

} // namespace zz::test
