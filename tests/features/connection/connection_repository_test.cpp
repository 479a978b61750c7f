#include "connection_fixture.h"
#include "features/connection/data/stale_config_cleanup.h"
#include "platform/files.h"
#include "support/environment.h"

#include <QDir>

namespace zz::test {
namespace {

class Repository : public ConnectionFixture {
protected:
    using RuleSets = std::shared_ptr<BundledRuleSetsService>;

    std::shared_ptr<ConnectionRepository> repository() { return container.read(connectionRepositoryProvider); }
    Task<ConnectionResult<>> connect() { return repository()->connect(config, false)(); }
    ConnectionResult<> disconnect() { return await(repository()->disconnect()()); }

    QString inTemp(const QString& name) const { return folders.tempDir + '/' + name; }
    QStringList tempFiles() const { return QDir(folders.tempDir).entryList(QDir::Files, QDir::Name); }
    QString startedFile() { return QString::fromStdString(core.callsOf("start").back().arguments.at(0)); }
    bool runsAsIs() {
        return core.callsOf("changeConfigOptions").back().arguments.at(0).contains(R"("execute-config-as-is":true)");
    }
    void setRuleSets(AsyncValue<RuleSets> state) { container.overrideWithValue(bundledRuleSetsServiceProvider, state); }

    const QString config = R"({"outbounds":[{"type":"trojan","tag":"a"}]})";
    const QString plainName = CoreConfigFiles::nameOf(CoreConfigFiles::stemOf(config));
    const QString fullName = CoreConfigFiles::fullNameOf(CoreConfigFiles::stemOf(config));
    const std::string expanded = R"({"outbounds":[{"type":"trojan","tag":"a"}],
        "route":{"rule_set":[{"type":"remote","tag":"ads","url":"https://sets.example/ads.srs"}]}})";
    const AsyncValue<RuleSets> ownRuleSets = AsyncValue<RuleSets>::data(
        std::make_shared<BundledRuleSetsService>(QMap<QString, QString>{{"ads.srs", "/own/ads.srs"}}));
};

TEST_F(Repository, OnlyItsOwnFilesAreEverDeleted) {
    const QStringList foreign{"config_.json", "config_0123456789ABCDEF.json", "config_0123456789abcde.json",
                              "config_0123456789abcdef.json.bak", "config_editor.json"};
    const auto plant = [&](const QStringList& names) {
        for (const QString& name : names)
            writeFile(inTemp(name), "{}");
    };
    plant(foreign);
    const QStringList untouched = tempFiles();
    writeFile(folders.workingDir + "/config.json", "{}");
    writeFile(inTemp("config_fedcba9876543210.json"), "{}");
    EXPECT_EQ(StaleConfigCleanup::run(folders.tempDir, folders.workingDir),
              (QStringList{"config.json", "config_fedcba9876543210.json"}));

    plant({"config_fedcba9876543210.json", "config_fedcba9876543210.full.json", "temp_config.json",
           "temp_config_full.json"});
    ASSERT_TRUE(await(connect()));
    EXPECT_EQ(tempFiles().size(), untouched.size() + 1);
    EXPECT_EQ(readFile(inTemp(plainName)), config.toUtf8());

    ASSERT_TRUE(disconnect());
    EXPECT_EQ(tempFiles(), untouched);
}

TEST_F(Repository, AFileThatCannotBeWrittenFailsTheConnect) {
    writeFile(inTemp(plainName + "/in the way"), "");
    EXPECT_TRUE(await(connect()).error().is<UnexpectedConnectionFailure>());
    EXPECT_TRUE(log.contains("Failed to write temporary config file"));
    EXPECT_FALSE(core->isRunning());
}

TEST_F(Repository, TheCoreLogIsRotatedFromEightMebibytes) {
    for (const int size : {8388607, 8388608}) {
        writeFile(folders.workingDir + "/box.log", QByteArray(size, 'x'));
        core->script("start", {.text = ""});
        ASSERT_TRUE(await(connect()));
        EXPECT_EQ(QFile::exists(folders.workingDir + "/box.prev.log"), size == 8388608);
    }
}

// The core opens its log by itself, so a link planted in its place since the start is made a plain file first.
TEST_F(Repository, TheCoreFindsAPlainLogFileWhereALinkWasPlanted) {
    const QString log = folders.workingDir + "/box.log";
    const QString elsewhere = folders.tempDir + "/elsewhere.log";
    writeFile(elsewhere, "not the core's");
    plantLink(log, elsewhere);
    ASSERT_TRUE(await(connect()));
    EXPECT_FALSE(platform::isLink(log));
    EXPECT_EQ(readFile(elsewhere), "not the core's");
}

TEST_F(Repository, OwnRuleSetsReplaceRemoteOnes) {
    setRuleSets(ownRuleSets);
    core->script("generateConfig", {.text = expanded});
    ASSERT_TRUE(await(connect()));

    EXPECT_EQ(startedFile(), inTemp(fullName));
    EXPECT_TRUE(coreRuns("/own/ads.srs"));
    EXPECT_TRUE(runsAsIs());
    EXPECT_FALSE(repository()->appliedConfigOption()->executeConfigAsIs);
}

TEST_F(Repository, TroubleWithRuleSetsFallsBackToThePlainFile) {
    setRuleSets(ownRuleSets);
    for (const sandbox::CoreReply& reply :
         {sandbox::CoreReply{.text = "error: no"}, {.text = "{}"}, {.null = true}, {.text = expanded}}) {
        core->script("generateConfig", reply);
        if (reply.text == expanded) {
            core->script("changeConfigOptions", {});
            core->script("changeConfigOptions", {.text = "refused"});
        }
        ASSERT_TRUE(await(connect()));
        EXPECT_EQ(startedFile(), inTemp(plainName));
        ASSERT_TRUE(disconnect());
    }
}

TEST_F(Repository, RuleSetsThatComeTooLateAreIgnored) {
    setRuleSets(AsyncValue<RuleSets>::loading());
    core->script("generateConfig", {.text = expanded});
    const auto connecting = connect();
    waitUntil([&] { return log.contains("Step 4.5"); });
    container.clock.advance(5s);
    ASSERT_TRUE(await(connecting));

    setRuleSets(ownRuleSets);
    settleBackground();
    EXPECT_EQ(startedFile(), inTemp(plainName));
    EXPECT_FALSE(runsAsIs());
}

// As when all data is cleared: while the rule sets are awaited, after the document was written, and then before.
TEST_F(Repository, OnceClosedItWritesNoConfigurationAndStartsNoCore) {
    setRuleSets(AsyncValue<RuleSets>::loading());
    const auto connecting = connect();
    waitUntil([&] { return log.contains("Step 4.5"); });
    repository()->close();
    container.clock.advance(5s);
    for (const ConnectionResult<>& refused : {await(connecting), await(connect())}) {
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().is<UnexpectedConnectionFailure>());
    }
    EXPECT_TRUE(log.contains("refusing a start of the core"));
    EXPECT_TRUE(log.contains("refusing a write of the core's configuration"));
    EXPECT_EQ(tempFiles(), QStringList());
    EXPECT_EQ(core.callsOf("start").size(), 0);
    EXPECT_TRUE(disconnect());
}

TEST_F(Repository, NeitherUnreadableOptionsNorMissingRightsKeepTheCoreFromStopping) {
    bool readable = true;
    SingboxConfigOption options = container.read(singboxConfigOptions);
    options.enableTun = true;
    options.warp.licenseKey = "warp-secret";
    container.overrideWithValue(configOptionRepositoryProvider, std::make_shared<ConfigOptionRepository>([&] {
                                    return readable ? options : throw Error("unreadable");
                                }));
    for (bool* condition : {&rights->elevated, &readable}) {
        rights->elevated = true;
        ASSERT_TRUE(await(connect()));
        *condition = false;
        EXPECT_TRUE(disconnect());
        EXPECT_FALSE(core->isRunning());
    }
    EXPECT_EQ(await(connect()).error(), ConnectionFailure::invalidConfigOption());
    EXPECT_FALSE(log.contains("warp-secret"));
}

} // namespace
} // namespace zz::test
