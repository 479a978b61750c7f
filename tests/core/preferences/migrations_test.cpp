#include "core/preferences/legacy_settings_migration.h"
#include "core/preferences/preferences_migration.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using Values = std::map<QString, PreferenceValue>;

std::shared_ptr<PreferencesStore> storeWith(const Values& values) {
    const auto store = PreferencesStore::open();
    await(store->clear());
    for (const auto& [key, value] : values)
        await(store->set(key, value));
    return store;
}

TEST(PreferencesMigration, ConvertsVersionZero) {
    const QString remote = "remote-dns-domain-strategy";
    const QString direct = "direct-dns-domain-strategy";
    const std::pair<Values, Values> cases[]{
        {{}, {}},
        {{{"service-mode", "systemProxy"}, {"ipv6-mode", "enable"}},
         {{"service-mode", "system-proxy"}, {"ipv6-mode", "prefer_ipv4"}}},
        {{{"service-mode", "proxy"}, {"ipv6-mode", "prefer_ipv6"}},
         {{"service-mode", "proxy"}, {"ipv6-mode", "prefer_ipv6"}}},
        {{{"service-mode", ""}, {"ipv6-mode", "odd"}}, {{"service-mode", "system-proxy"}, {"ipv6-mode", "ipv4_only"}}},
        {{{"service-mode", "tun"}, {"preferences_version", qint64{-3}}}, {{"service-mode", "vpn"}}},
        {{{"remote-domain-dns-strategy", "auto"}, {remote, "prefer_ipv4"}}, {{remote, ""}}},
        {{{"direct-domain-dns-strategy", "ipv6Only"}, {remote, "preferIpv4"}},
         {{direct, "ipv6_only"}, {remote, "preferIpv4"}}},
        {{{"localDns-port", qint64{53}}, {"local-dns-port", qint64{1}}, {"enable-tun", true}},
         {{"local-dns-port", qint64{53}}}},
    };
    for (auto [before, after] : cases) {
        await(PreferencesMigration(storeWith(before)).migrate());
        after["preferences_version"] = qint64{1};
        EXPECT_EQ(preferencesOnDisk()->values(), after);
    }
}

TEST(PreferencesMigration, LeavesLaterVersionsAlone) {
    for (const qint64 version : {1, 2}) {
        const Values values{{"preferences_version", version}, {"service-mode", "tun"}};
        const auto store = storeWith(values);
        const LogRecorder log;
        await(PreferencesMigration(store).migrate());
        EXPECT_EQ(store->values(), values);
        EXPECT_EQ(log.messages().first(),
                  version == 1 ? "already using the latest version (v1)" : "migrating from v[2] to v[1]");
    }
}

TEST(PreferencesMigration, AFailureLosesNothingAndDoesNotAdvanceTheVersion) {
    auto store = storeWith({{"service-mode", qint64{1}}});
    EXPECT_THROW(await(PreferencesMigration(store).migrate()), PreferenceTypeException);
    EXPECT_FALSE(store->contains("preferences_version"));

    for (const Values& values : {Values{}, Values{{"localDns-port", qint64{53}}}}) {
        store = storeWith(values);
        const BlockedWrites blocked(PreferencesStore::defaultPath());
        EXPECT_THROW(await(PreferencesMigration(store).migrate()), Error);
        EXPECT_FALSE(store->contains("preferences_version"));
    }
    EXPECT_TRUE(store->contains("localDns-port"));
    await(PreferencesMigration(store).migrate());
    EXPECT_EQ(preferencesOnDisk()->values(),
              (Values{{"local-dns-port", qint64{53}}, {"preferences_version", qint64{1}}}));
}

struct LegacyImport : testing::Test {
    /// Puts the current file below APPDATA on Linux too.
    LegacyImport() { qputenv("XDG_DATA_HOME", qgetenv("APPDATA")); }

    static void install(const QString& vendor, const QByteArray& content, int daysOld) {
        QFile file(qEnvironmentVariable("APPDATA") + '/' + vendor + "/ZizuvideZEZ/preferences.json");
        writeFile(file.fileName(), content);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFile::FileModificationTime));
    }

    const Values::value_type settled{LegacySettingsMigration::importedKey, true};
    LogRecorder log;
};

TEST_F(LegacyImport, CopiesWhatIsMissingFromTheNewestOtherFileOnce) {
    install("A", R"({"pref.from":"older"})", 9);
    install("B",
            R"({"pref.from":"newer","pref.held":1,"bare":1,"pref.legacy_settings_imported_v1":false,"pref.null":null,)"
            R"("pref.object":{},"pref.numbers":[1],"pref.empty":[],"pref.real":1e2})",
            2);
    install("C", R"({"pref.from":"oldest"})", 20);
    const auto store = storeWith({{"held", "mine"}});
    await(LegacySettingsMigration::run());
    EXPECT_EQ(preferencesOnDisk()->values(),
              (Values{{"from", "newer"}, {"held", "mine"}, {"empty", QStringList()}, {"real", 100.0}, settled}));
    EXPECT_EQ(log.messages(), QStringList{"[Settings] Restored 3 setting(s) from a previous data directory"});

    await(store->remove("from"));
    await(LegacySettingsMigration::run());
    EXPECT_FALSE(store->contains("from"));
}

TEST_F(LegacyImport, SettlesQuietlyWhenThereIsNothingToCopy) {
    await(LegacySettingsMigration::run());
    EXPECT_EQ(preferencesOnDisk()->values(), Values{settled});

    install("A", "[1]", 1);
    storeWith({});
    await(LegacySettingsMigration::run());
    EXPECT_EQ(preferencesOnDisk()->values(), Values{settled});
    EXPECT_EQ(log.messages(), QStringList());
}

TEST_F(LegacyImport, StaysOpenAfterAFailure) {
    install("A", "{", 1);
    await(LegacySettingsMigration::run());
    EXPECT_EQ(PreferencesStore::open()->values(), Values());

    install("A", R"({"pref.a":1})", 1);
    const BlockedWrites blocked(PreferencesStore::defaultPath());
    await(LegacySettingsMigration::run());
    EXPECT_EQ(log.messages().count("[Settings] Legacy settings import failed"), 2);
    EXPECT_FALSE(log.contains("Restored"));
}

} // namespace
} // namespace zz::test
