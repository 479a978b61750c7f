#include "features/notice/view/notices_page.h"
#include "notice_world.h"
#include "support/ui/test_window.h"

using namespace zz;
using namespace zz::test;

ZZ_SCENE(notices) {
    NoticeWorld world;
    TestWindow window(*world.app, variant);
    world.refresh();
    window.showPage(ui::view<NoticesPage>(), "/notices");
    window.snapshot("notices-empty");

    world.publish(sandbox::sampleNotices(world.app->clock.now()));
    world.refresh();
    window.snapshot("notices");
}
