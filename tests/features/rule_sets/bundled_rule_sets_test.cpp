#include "base/json.h"
#include "core/directories/app_directories.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

std::shared_ptr<BundledRuleSetsService> load() {
    TestContainer container;
    container.overrideWithValue(ruleSetAssetsFolderProvider, homePath("assets"));
    return await(container.future(bundledRuleSetsServiceProvider));
}

TEST(BundledRuleSets, AreCopiedOverOlderOnesAndOneThatFailsIsLeftOut) {
    EXPECT_TRUE(load()->isEmpty());

    const QString folder = applicationSupportFolder() + "/rule-sets/";
    writeFile(folder + "ads.srs", "old");
    for (const char* name : {"ads.srs", "blocked.srs", "notes.txt", "UPPER.SRS"})
        writeFile(homePath("assets") + "/" + name, "new");
    const BlockedWrites blocked(folder + "blocked.srs");
    const auto service = load();

    const auto isLocal = [&](const QString& name) {
        const QString config = R"({"route":{"rule_set":[{"type":"remote","url":"https://h.test/%1"}]}})";
        return service->patchConfig(config.arg(name)).value_or("").contains(folder + name);
    };
    EXPECT_EQ(readFile(folder + "ads.srs"), "new");
    EXPECT_TRUE(isLocal("ads.srs"));
    EXPECT_FALSE(isLocal("blocked.srs"));
    EXPECT_FALSE(isLocal("notes.txt"));
    EXPECT_FALSE(isLocal("UPPER.SRS"));
}

TEST(BundledRuleSets, ReplaceOnlyTheRemoteSetsThatTheAppCarries) {
    const BundledRuleSetsService service({{"ads.srs", "/sets/ads.srs"}});
    const QString untouched =
        R"({"type":"remote","url":"https://h.test/more-ads.srs"},{"type":"inline","url":"ads.srs"},7)";
    const QString frame = R"({"log":{},"route":{"rule_set":[%1,%2],"final":"x"}})";
    const QString remote = R"({"type":"remote","tag":"a","url":"https://h.test/v/ads.srs?x=1","update_interval":"1d"},)"
                           R"({"type":"remote","tag":"b","format":"source","url":"https://h.test/ads.srs"})";
    const QString local = R"({"type":"local","tag":"a","format":"binary","path":"/sets/ads.srs"},)"
                          R"({"type":"local","tag":"b","format":"source","path":"/sets/ads.srs"})";
    EXPECT_EQ(service.patchConfig(frame.arg(remote, untouched)), frame.arg(local, untouched));

    for (const QString& config : QStringList{frame.arg(local, untouched), "{", "[]", R"({"route":{"rule_set":{}}})"})
        EXPECT_FALSE(service.patchConfig(config)) << config.toStdString();
}

} // namespace
} // namespace zz::test
