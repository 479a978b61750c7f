#include "features/server/notifier/selected_server_notifier.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

constexpr char key[] = "selected_server";
constexpr char berlinJson[] = R"({"id":"7","country":"Germany","city":"Berlin","url":"trojan://secret@h:1"})";

class SelectedServer : public testing::Test {
protected:
    /// What a start of the app ends up with.
    ServerEntity afterStart() {
        container.invalidate(selectedServerNotifierProvider);
        await(container.notifier(selectedServerNotifierProvider).restored());
        return container.read(selectedServerNotifierProvider);
    }

    const ServerEntity berlin{"7", "Germany", "Berlin", "trojan://secret@h:1"};
    const ServerEntity oslo{"120", "Norway", "", "ss://x", true};
    LogRecorder log;
    StoreContainer container;
};

TEST_F(SelectedServer, APickIsKeptAndBeatsAStoredChoiceThatIsStillBeingRead) {
    await(container.secureStorage->write(key, berlinJson));
    await(container.notifier(selectedServerNotifierProvider).select(oslo));
    settleBackground();
    EXPECT_EQ(container.read(selectedServerNotifierProvider), oslo);
    EXPECT_EQ(afterStart(), oslo);
}

TEST_F(SelectedServer, AMissingOrMalformedChoiceIsTheAutomaticOne) {
    EXPECT_TRUE(afterStart().isAutomatic());
    await(container.secureStorage->write(key, R"({"id":"7","url":"trojan://secret)"));
    EXPECT_TRUE(afterStart().isAutomatic());
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(SelectedServer, AStoredAutomaticChoiceInAnyCaseIsTheAutomaticOne) {
    for (const char* stored : {R"({"id":"auto","country":""})", R"({"id":"Auto","country":"","url":"ss://x"})"}) {
        await(container.secureStorage->write(key, stored));
        EXPECT_EQ(afterStart(), ServerEntity::automatic()) << stored;
    }
}

TEST_F(SelectedServer, TheLegacyPreferenceIsRemovedOnlyOnceItIsSafe) {
    await(container.preferences->setString(key, berlinJson));
    {
        const BlockedWrites blocked(SecureStorage::defaultPath());
        EXPECT_EQ(afterStart(), berlin);
        EXPECT_TRUE(preferencesOnDisk()->contains(key));
    }
    EXPECT_EQ(afterStart(), berlin);
    EXPECT_FALSE(preferencesOnDisk()->contains(key));
    EXPECT_EQ(afterStart(), berlin);

    await(container.notifier(selectedServerNotifierProvider).select(oslo));
    await(container.preferences->setString(key, berlinJson));
    EXPECT_EQ(afterStart(), oslo);
    EXPECT_FALSE(preferencesOnDisk()->contains(key));
}

} // namespace
} // namespace zz::test
