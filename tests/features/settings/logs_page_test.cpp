#include "core/logger/log_sanitizer.h"
#include "logs_screen.h"
#include "support/environment.h"

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

struct LogsPage : testing::Test, LogsScreen {
    void share() const {
        window.click(window.host().words().more);
        window.click(t.logs.shareCoreLogs());
    }

    /// Lets the next change of the file be shown at once.
    void endUpdateWindow() { app.clock.advance(250ms); }

    const Translations t;
};

TEST_F(LogsPage, FiltersByTextOnceTypingPausesAndByTheLeastLevel) {
    append(coreLine("TRACE", "trace line") + coreLine("DEBUG", "debug line") + coreLine("INFO", "dns: timeout") +
           coreLine("WARN", "Err on purpose") + coreLine("ERROR", "an error") + "without a level\n");
    open();
    window.waitFor("without a level");
    EXPECT_THAT(window.texts(), IsSupersetOf({"WARN", "2024-05-01 10:00:00.000", "Err on purpose"}));

    window.fill(t.logs.filterHint(), "Err");
    app.clock.advance(199ms);
    EXPECT_TRUE(window.shows("an error")) << "still typing";
    app.clock.advance(1ms);
    EXPECT_TRUE(window.shows("Err on purpose"));
    EXPECT_FALSE(window.shows("an error")) << "letter case counts";

    window.fill(t.logs.filterHint(), "");
    app.clock.advance(200ms);
    window.click(t.logs.allLevelsFilter());
    window.click("info");
    EXPECT_FALSE(window.shows("trace line") || window.shows("debug line"));
    EXPECT_THAT(window.texts(), IsSupersetOf({"dns: timeout", "an error", "without a level"}));
}

TEST_F(LogsPage, AtTheNextStartTheLastLogIsMovedAsideAndAnEmptyOneIsFollowed) {
    append(coreLine("INFO", "last run"));
    app.invalidate(logRepositoryProvider);
    await(app.future(logRepositoryProvider));
    EXPECT_EQ(readFile(paths.previousCoreFile()), coreLine("INFO", "last run"));
    EXPECT_TRUE(QFileInfo(paths.coreFile()).isFile());
    EXPECT_EQ(QFileInfo(paths.coreFile()).size(), 0);

    // Before the core writes: a missing file would end the page's watch here.
    open();
    settle();
    append(coreLine("INFO", "this run"));
    app.clock.advance(1s);
    window.waitFor("this run");
    EXPECT_FALSE(window.shows("last run"));
}

TEST_F(LogsPage, FollowsTheFileAndAPauseLosesNoLine) {
    append(coreLine("INFO", "first"));
    open();
    window.waitFor("first");
    append(coreLine("INFO", "second"));
    app.clock.advance(1s);
    window.waitFor("second");

    endUpdateWindow();
    window.click(t.logs.pauseTooltip());
    append(coreLine("INFO", "during the pause"));
    app.clock.advance(2s);
    settle();
    EXPECT_FALSE(window.shows("during the pause"));

    window.router().go("/");
    app.clock.advance(19s);
    window.router().go("/logs");
    EXPECT_TRUE(window.shows(t.logs.resumeTooltip())) << "the pause outlasts a short absence";
    EXPECT_FALSE(window.shows("during the pause"));
    window.click(t.logs.resumeTooltip());
    window.waitFor("during the pause");
    EXPECT_THAT(window.texts(), IsSupersetOf({"first", "second"}));

    window.click(t.logs.pauseTooltip());
    window.router().go("/");
    app.clock.advance(20s);
    settle();
    window.router().go("/logs");
    EXPECT_TRUE(window.shows(t.logs.pauseTooltip())) << "begun anew";

    window.router().go("/");
    app.clock.advance(5s);
    append(coreLine("INFO", "while away"));
    window.router().go("/logs");
    window.waitFor("while away");
}

TEST_F(LogsPage, ClearForgetsTheLinesShownSoFar) {
    append(coreLine("INFO", "old"));
    open();
    window.waitFor("old");
    window.click(t.logs.clearTooltip());
    settle();
    EXPECT_FALSE(window.shows("old"));
    endUpdateWindow();
    append(coreLine("INFO", "new"));
    window.waitFor("new");
    EXPECT_FALSE(window.shows("old"));
}

TEST_F(LogsPage, LogsThatCannotBePreparedShowTheFailure) {
    app.overrideWith(
        logRepositoryProvider,
        AsyncProvider<std::shared_ptr<LogRepository>>("failingLogs", [](Ref) -> Task<std::shared_ptr<LogRepository>> {
            throw LogFailure::unexpected(std::make_exception_ptr(Error("no folder")));
        }));
    open();
    window.waitFor(t.failure.unexpected());
    EXPECT_FALSE(window.showsProgress());
}

TEST_F(LogsPage, SharingOpensTheFolderOfAMaskedCopy) {
    const QByteArray line = coreLine("INFO", "outbound to api01.zz-api.test:443");
    append(line + "second\r\nthird");
    open();
    share();
    waitUntil([&] { return !system.openedUrls.isEmpty(); });
    const QString shared = paths.directory() + "/share";
    EXPECT_THAT(system.openedUrls, ElementsAre(QUrl::fromLocalFile(shared)));
    const QString masked = sanitizeForLog(QString::fromUtf8(line.chopped(1)));
    EXPECT_NE(masked.toUtf8(), line.chopped(1));
    EXPECT_EQ(readFile(shared + "/box_shared.log"), masked.toUtf8() + "\nsecond\nthird\n");

    QFile::remove(paths.coreFile());
    QFile::remove(shared + "/box_shared.log");
    share();
    waitUntil([&] { return system.openedUrls.size() == 2; });
    EXPECT_EQ(system.openedUrls.last(), QUrl::fromLocalFile(paths.directory()));
    EXPECT_FALSE(QFile::exists(shared + "/box_shared.log"));
}

} // namespace
} // namespace zz::test
