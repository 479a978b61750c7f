#include "about_screen.h"
#include "core/model/error_presenter.h"

namespace zz::test {
namespace {

using testing::ElementsAre;

struct AboutPageTest : testing::Test, AboutScreen {
    const Translations t;
};

TEST_F(AboutPageTest, EveryCheckShowsItsProgressAndThenItsOutcome) {
    const QString latest = t.appUpdate.notAvailableMsg();
    EXPECT_TRUE(window.shows(t.about.version() + " 1.2.0"));
    window.click(t.about.checkForUpdate());
    EXPECT_TRUE(window.showsProgress());
    answerCurrent();
    EXPECT_FALSE(window.showsProgress());
    EXPECT_THAT(window.messages(), ElementsAre(latest));

    window.click(t.about.checkForUpdate());
    answerCurrent();
    EXPECT_THAT(window.messages(), ElementsAre(latest, latest));

    app.clock.advance(3s);
    window.click(t.about.checkForUpdate());
    const AppUpdateFailure failure = AppUpdateFailure::unexpected(std::make_exception_ptr(Error("offline")));
    std::exchange(releases->answer, {}).complete(AppUpdateRepository::Outcome(std::unexpect, failure));
    settle();
    EXPECT_THAT(window.messages(), ElementsAre(ErrorPresenter::presentShortError(t, failure)));
    EXPECT_FALSE(window.showsProgress());
}

TEST_F(AboutPageTest, OpensTheLinksAndCopiesTheAddressAndTheFacts) {
    const BuildSettings::About links = app.read(settingsProvider).about;
    window.click(t.about.telegramChannel());
    window.click(links.websiteDomain);
    window.click(t.about.telegramSupportGroup());
    settle();
    EXPECT_THAT(system.openedUrls, ElementsAre(QUrl(links.telegramChannelUrl), QUrl(links.websiteUrl),
                                               QUrl(links.telegramSupportGroupUrl)));

    window.click(t.about.supportEmail());
    window.click(t.about.supportEmail());
    EXPECT_EQ(system.clipboard, app.read(settingsProvider).support.email);
    EXPECT_THAT(window.messages(), ElementsAre(t.about.copy(), t.about.copy()));

    window.click(window.host().words().more);
    window.click(t.general.addToClipboard());
    EXPECT_EQ(system.clipboard, app.read(appInfoProvider).value().format());

    window.click(t.support.title());
    EXPECT_EQ(supportChats, 1);
}

} // namespace
} // namespace zz::test
