#pragma once

#include "core/app_info/app_info.h"
#include "features/app_update/data/app_update_repository.h"
#include "features/settings/view/about_page.h"
#include "settings_window.h"

namespace zz::test {

/// Answers each check when the test says so.
struct HeldReleases : AppUpdateRepository {
    Task<Outcome> getLatestVersion() override { return answer.task(); }

    Completer<Outcome> answer;
};

struct AboutScreen : SettingsWindow {
    explicit AboutScreen(const Variant& variant = {}) : SettingsWindow(variant) {
        app.overrideWithValue(appInfoProvider, AsyncValue<AppInfoEntity>::data(
                                                   {.name = "ZizuvideZEZ", .version = "1.2.0", .buildNumber = "120"}));
        app.overrideWithValue(appUpdateRepositoryProvider, releases);
        window.showPage(ui::view<AboutPage>([this](Router&) { ++supportChats; }), "/about");
    }

    /// Gives the running build as the newest.
    void answerCurrent() {
        std::exchange(releases->answer, {})
            .complete(RemoteVersionEntity{.latestVersionName = "1.2.0", .latestVersionCode = 120});
        settle();
    }

    const std::shared_ptr<HeldReleases> releases = std::make_shared<HeldReleases>();
    int supportChats = 0;
};

} // namespace zz::test
