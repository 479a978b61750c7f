#include "core/appwrite/appwrite_providers.h"
#include "core/device/windows_dpapi.h"
#include "core/storage/auth_folder.h"
#include "features/settings/data/clear_all_data.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/chat_session.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "net/connection.h"
#include "sandbox/chat/helpdesk.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::LocalService;

/// The wipe's line after which the held work is let go.
struct Release {
    const char* name;
    QString after;
    /// Whether the send still waits for its answer when the wipe stops the chat.
    bool sendUnderWayAtStop;
};

bool quiet() {
    return net::callsUnderWay() == 0 && !hasBackgroundWork() && !runPostedJobs();
}

/// The earlier user signed in. At the next start the search for the backend still runs, and a support message that was
/// sent as its page closed still waits for the chat server's answer, when the user chooses to clear all data.
class ClearAllDataWithWorkUnderWay : public testing::TestWithParam<Release>, protected BackendWorld {
protected:
    /// The earlier run, whose process then ended.
    bool signInEarlier() {
        service.settings().support.chatBaseUrl = desk.baseUrl();
        service.settings().support.chatInbox = desk.inbox();
        BackendRun(service).signIn();
        BackendInstalls::forget();
        return true;
    }

    /// Until the endpoint search waits for an answer of a stalled server.
    void holdTheEndpointSearch() {
        service.setFault(Fault::stall);
        run.read(appwriteClientProvider);
        waitUntil([&] { return !stalled().isEmpty(); });
    }

    /// Until the server has the message, and its page is gone.
    void holdASend(const QString& text) {
        await(SupportChatStorage::install());
        std::optional<ChatSession> page;
        page.emplace(run.read(chatEnvironmentProvider), std::nullopt,
                     ChatSession::Listener{.onChanged = [] {}, .onResolved = [] {}, .onError = [](const auto&) {}});
        waitUntil([&] { return page->hasClient(); });
        desk.holdReplies();
        desk.holdEvents();
        page->sendText(text);
        waitUntil([&] { return desk.transcript().contains(text); });
        page.reset();
    }

    /// Until its first poll has ended.
    void startTheUnreadPoller() {
        run.read(supportUnreadProvider);
        waitUntil([&] { return run.preferences->contains(SupportUnreadNotifier::lastSeenKey); });
    }

    void releaseAll() {
        for (sandbox::HttpServer* server : stalled()) {
            server->setFault(Fault::none);
            server->release();
        }
        service.setFault(Fault::none);
        desk.releaseReplies();
        desk.releaseEvents();
    }

    QList<sandbox::HttpServer*> stalled() const {
        QList<sandbox::HttpServer*> servers;
        for (const auto stage : {LocalService::Stage::ip, LocalService::Stage::cdn, LocalService::Stage::api,
                                 LocalService::Stage::gateway}) {
            for (sandbox::HttpServer* server : service.servers(stage)) {
                if (!server->held().isEmpty())
                    servers << server;
            }
        }
        return servers;
    }

    sandbox::Helpdesk desk;
    const bool signedInEarlier = signInEarlier();
    BackendRun run{service};
    FakeSystem system{run};
    LogRecorder log;
};

TEST_P(ClearAllDataWithWorkUnderWay, NothingOfTheEarlierUserIsWrittenBack) {
    holdTheEndpointSearch();
    holdASend("the earlier user's question");
    startTheUnreadPoller();
    bool released = false;
    std::optional<qsizetype> chatRequestsAtTheStart;
    std::optional<int> abandonedAtTheStop;
    log.onRecord([&](const LogRecord& record) {
        if (record.message == "Clear-all: starting full wipe")
            chatRequestsAtTheStart = desk.http().requests().size();
        // The first line after the stop of the work.
        if (record.message == "Clear-all: secure storage cleared")
            abandonedAtTheStop = desk.abandonedReplies();
        if (!released && record.message == GetParam().after) {
            released = true;
            releaseAll();
        }
    });

    await(clearAllDataAndRestart(run, Tunnel::leaveAlone));
    ASSERT_TRUE(released);
    EXPECT_EQ(system.exitCode, 0);
    // What was let go runs to its end before the process would.
    waitUntil(quiet);

    // The chat server saw the send cut off, and nothing more came, not even a poll when its time had come.
    EXPECT_EQ(abandonedAtTheStop, GetParam().sendUnderWayAtStop ? 1 : 0);
    log.clear();
    run.clock.advance(150s); // when the unread count polls again after a poll that succeeded
    waitUntil(quiet);
    EXPECT_EQ(desk.http().requests().size(), chatRequestsAtTheStart);
    EXPECT_THAT(log.messages().filter("Support unread"), testing::IsEmpty()) << "it polled";

    // What the restarted app finds.
    SecureStorage store(SecureStorage::defaultPath());
    EXPECT_EQ(await(store.read("session_secret_v1")), std::nullopt);
    EXPECT_EQ(await(store.read(lastActiveEndpointKey)), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(authFolder())) << "the cookie jar";
    EXPECT_FALSE(QFileInfo::exists(SupportChatStorage::directory()));
    helpdesk::BoxStore chat(SupportChatStorage::location(), {WindowsDpapi::protect, WindowsDpapi::unprotect});
    await(chat.open());
    EXPECT_THAT(chat.messages.entries(), testing::IsEmpty());
    EXPECT_THAT(chat.contacts.entries(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, ClearAllDataWithWorkUnderWay,
                         testing::Values(Release{"atTheStart", "Clear-all: starting full wipe", false},
                                         Release{"afterTheSecureStore", "Clear-all: secure storage cleared", true},
                                         Release{"afterThePreferences", "Clear-all: preferences cleared", true},
                                         Release{"beforeTheRestart", "Clear-all: done, restarting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zz::test
