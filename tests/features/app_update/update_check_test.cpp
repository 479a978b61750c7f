#include "core/preferences/general_preferences.h"
#include "update_fixture.h"

namespace zz::test {
namespace {

using Kind = AppUpdateState::Kind;
using Changes = QList<std::pair<QString, QJsonValue>>;

struct UpdateCheck : testing::Test, UpdateWorld {};

TEST_F(UpdateCheck, ComparesTheRunningBuildWithTheRelease) {
    await(app.preferences->setString("ignored_release_version_name", "old"));
    const struct {
        Changes document;
        Kind kind;
        bool forced = false;
    } cases[] = {
        {{{"latestVersionCode", 120}, {"forceUpdate", true}}, Kind::notAvailable},
        {{{"latestVersionCode", 121}, {"minSupportedVersionCode", 120}}, Kind::available},
        {{{"latestVersionCode", 119}, {"minSupportedVersionCode", 130}}, Kind::available, true},
        {{{"forceUpdate", true}}, Kind::available, true},
        {{{"latestVersionName", "old"}}, Kind::ignored},
        {{{"latestVersionName", "OLD"}}, Kind::available},
        {{{"latestVersionName", "old"}, {"minSupportedVersionCode", 121}}, Kind::available, true},
        {{{"latestVersionCode", 131.5}}, Kind::error},
        {{{"latestVersionName", QJsonValue::Null}}, Kind::error},
        {{{"updateUrl", QJsonValue::Undefined}}, Kind::error},
        {{{"forceUpdate", "yes"}}, Kind::error},
        {{{"publishedAt", "yesterday"}}, Kind::error},
    };
    for (const auto& [document, kind, forced] : cases) {
        SCOPED_TRACE(document.last().first.toStdString());
        publish(document);
        const AppUpdateState state = check();
        EXPECT_EQ(state.kind, kind) << state.toString().toStdString();
        EXPECT_EQ(state.versionInfo && state.versionInfo->forceUpdate, forced) << state.toString().toStdString();
        EXPECT_EQ(app.read(appUpdateNotifierProvider), state);
    }
    settleBackground();
}

TEST_F(UpdateCheck, ReadsOptionalKeysAndTakesANullAsAbsent) {
    RemoteVersionEntity expected = release();
    expected.publishedAt = QDateTime({2026, 1, 15}, {12, 0}, Qt::UTC);
    publish({{"forceUpdate", {}}, {"releaseNotes", {}}, {"minSupportedVersionCode", {}}, {"publishedAt", {}}});
    EXPECT_EQ(check().versionInfo, expected);

    expected.releaseNotes = "- Faster";
    expected.publishedAt = QDateTime({2025, 3, 1}, {7, 30}, Qt::UTC);
    publish({{"releaseNotes", "- Faster"}, {"publishedAt", "2025-03-01T10:30:00.000+03:00"}});
    EXPECT_EQ(check().versionInfo, expected);
}

TEST(UpdateCheckFailure, NeverStaysChecking) {
    UpdateWorld world("12b");
    world.app.connect();
    EXPECT_EQ(world.check().kind, Kind::error);
    EXPECT_TRUE(world.log.contains("failed to get latest version"));

    world.publish();
    EXPECT_EQ(world.check().kind, Kind::error);
    EXPECT_TRUE(world.log.contains("error parsing versions or comparing"));
}

TEST(UpdateCheckFailure, EndsInAnErrorWithoutTheAppFacts) {
    StoreContainer app;
    app.overrideWithValue(appInfoProvider, AsyncValue<AppInfoEntity>::failure(std::make_exception_ptr(Error("none"))));
    await(app.notifier(appUpdateNotifierProvider).check());
    EXPECT_EQ(app.read(appUpdateNotifierProvider).kind, Kind::error);
}

TEST_F(UpdateCheck, DoesNotRunAtStartWhenTurnedOffOrOffline) {
    app.set(appwriteOfflineModeProvider, true);
    app.notifier(appUpdateNotifierProvider).checkAtStart();
    app.set(appwriteOfflineModeProvider, false);
    await(app.notifier(Preferences::autoCheckForUpdates).update(false));
    app.notifier(appUpdateNotifierProvider).checkAtStart();
    EXPECT_EQ(app.read(appUpdateNotifierProvider).kind, Kind::initial);
}

TEST_F(UpdateCheck, ACurrentBuildRemovesLeftoversAndNothingElse) {
    const QStringList others{"other.exe", "zizuvidezez-notes.txt", "zizuvidezez.exe.bak", "zizuvidezez-dir.exe"};
    for (const char* name : {"other.exe", "zizuvidezez-notes.txt", "zizuvidezez.exe.bak", "zizuvidezez-dir.exe/a.exe",
                             "zizuvidezez-update-131.exe", "zizuvidezez-update-131.exe.part", "ZizuvideZEZ-setup.MSI",
                             "zizuvidezez.apk.part", "zizuvidezez-update-tmp/deep/.file"}) {
        writeFile(inTemp(name), "x");
    }
    writeFile(homePath("letters/dear.txt"), "mine");
    QFile::link(homePath("letters"), inTemp("zizuvidezez-update-link.lnk"));
    QFile::link(homePath("letters"), inTemp("zizuvidezez-update-tmp/link.lnk"));

    publish({{"latestVersionCode", 120}});
    check();
    settleBackground();
    EXPECT_THAT(tempEntries(), testing::UnorderedElementsAreArray(others));
    EXPECT_EQ(readFile(homePath("letters/dear.txt")), "mine");
}

} // namespace
} // namespace zz::test
