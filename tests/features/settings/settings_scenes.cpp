#include "features/settings/view/settings_page.h"
#include "settings_window.h"

namespace zz::test {
namespace {

ZZ_SCENE(settings) {
    SettingsWindow screen(variant);
    screen.window.showPage(ui::view<SettingsOverviewPage>(), "/settings");
    screen.window.snapshot("settings");
}

} // namespace
} // namespace zz::test
