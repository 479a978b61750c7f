#include "connect_under_way.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/device/windows_dpapi.h"
#include "core/directories/app_directories.h"
#include "core/storage/auth_folder.h"
#include "features/connection/data/stale_config_cleanup.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "features/settings/data/clear_all_data.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/chat_session.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "net/connection.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "sandbox/chat/helpdesk.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/printers.h"
#include "support/singbox/sandbox_core.h"
#include "support/waiting.h"

#include <QDir>
#include <QDirIterator>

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

struct Connect {
    const char* name;
    Phase phase;
    /// The core's start or stop goes on past the wipe's limit for stopping the tunnel, and ends after the wipe.
    bool outlastsTheWipe;
};

/// The earlier user connects, and chooses to clear all data while the connect is under way.
class ClearAllDataWhileConnecting : public testing::TestWithParam<Connect>, protected ConnectUnderWay {
protected:
    static constexpr Duration stopLimit = 5s;
};

TEST_P(ClearAllDataWhileConnecting, TheCoreIsStoppedAndNoneOfItsFilesIsLeft) {
    holdTheConnect(GetParam().phase);
    const Task<> wipe = clearAllDataAndRestart(run, Tunnel::disconnect);
    if (GetParam().phase == Phase::connected)
        core.waitUntilHolding();
    if (GetParam().outlastsTheWipe)
        run.clock.advance(stopLimit);
    else
        core->release();
    await(wipe);
    EXPECT_EQ(system.exitCode, 0);
    if (!GetParam().outlastsTheWipe)
        EXPECT_FALSE(core->isRunning()) << "the wipe let the core start";

    // What is held ends: here, where the process lives on, or in its last moments.
    releaseAll();
    waitUntil(quiet);
    if (pressed)
        await(*pressed);
    EXPECT_FALSE(run.read(connectionNotifierProvider).hasError()) << "the wipe's own doing shown as a failure";
    EXPECT_FALSE(core->isRunning());
    EXPECT_THAT(CoreConfigFiles::listIn(folders.tempDir), testing::IsEmpty()) << "with the node's private key";
    // The next start cleans up after the earlier run before it moves a core's log aside.
    StaleConfigCleanup::run(folders.tempDir, folders.workingDir);
    for (const QString& name : {"box.log", "box.prev.log"})
        EXPECT_EQ(platform::readFile(folders.workingDir + '/' + name).value_or(""), QByteArray()) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, ClearAllDataWhileConnecting,
                         testing::Values(Connect{"whileEnrolling", Phase::enrolling, false},
                                         Connect{"whileTheCoreStarts", Phase::starting, false},
                                         Connect{"whileTheCoreStartsPastTheLimit", Phase::starting, true},
                                         Connect{"whileTheCoreStopsPastTheLimit", Phase::connected, true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// One of the app's own folders, which a link leads elsewhere: the user moved it to another drive, or it was planted.
struct LinkedFolder {
    const char* name;
    QString (*path)();
    /// Of a file that the app writes there.
    const char* ownFile;
    /// Whether the running instance keeps its lock and channel there.
    bool holdsTheInstance = false;
};

/// Planted before the app writes anything, with another program's files where it leads.
struct FolderLink {
    explicit FolderLink(const QString& folder) : folder(folder) {
        for (const QString& file : theirs)
            writeFile(elsewhere + '/' + file, "theirs");
        QDir().mkpath(QFileInfo(folder).path());
        plantLink(folder, elsewhere);
    }

    /// Each file below `elsewhere`, by its relative path.
    QStringList filesThere() const {
        QStringList files;
        for (QDirIterator found(elsewhere, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             found.hasNext();)
            files << QDir(elsewhere).relativeFilePath(found.next());
        files.sort();
        return files;
    }

    const QString folder;
    const QString elsewhere = homePath("elsewhere");
    // One in a folder of a name that the app uses too.
    const QStringList theirs{"notes.txt", "share/notes.txt"};
};

/// A user signs in and writes to support through a folder that leads elsewhere, then clears all data.
class ClearAllDataThroughAFolderLink : public testing::TestWithParam<LinkedFolder>,
                                       protected FolderLink,
                                       protected BackendWorld {
protected:
    ClearAllDataThroughAFolderLink() : FolderLink(GetParam().path()) {}

    bool pointAtTheDesk() {
        service.settings().support.chatBaseUrl = desk.baseUrl();
        service.settings().support.chatInbox = desk.inbox();
        return true;
    }

    void sendAMessage(const QString& text) {
        await(SupportChatStorage::install());
        ChatSession page(run.read(chatEnvironmentProvider), std::nullopt,
                         ChatSession::Listener{.onChanged = [] {}, .onResolved = [] {}, .onError = [](const auto&) {}});
        waitUntil([&] { return page.hasClient(); });
        page.sendText(text);
        waitUntil([&] { return desk.transcript().contains(text) && quiet(); });
    }

    sandbox::Helpdesk desk;
    const bool pointed = pointAtTheDesk();
    BackendRun run{service};
    FakeSystem system{run};
    LogRecorder log;
};

TEST_P(ClearAllDataThroughAFolderLink, LeavesNothingOfTheUserWhereItLeadsAndTheRestAsItWas) {
    platform::SingleInstance running(applicationSupportPath());
    ASSERT_EQ(running.claim(""), platform::SingleInstance::Claim::first);
    const QByteArray channel = readFile(applicationSupportPath() + "/instance.channel");
    ASSERT_FALSE(channel.isEmpty());
    run.signIn();
    sendAMessage("the user's question");
    ASSERT_GT(filesThere().size(), theirs.size()) << "nothing was written through the link";
    // And at the name of one of the app's files there, a link to a file of the user's. Wine deletes what a link of
    // the host leads to when it deletes the link, and cannot delete one to a folder, so there neither is checked.
    const bool linksAreTheSystems = !platform::CommandLine::runsUnderWine();
    const QString letter = homePath("letter.txt");
    writeFile(letter, "theirs");
    if (linksAreTheSystems)
        plantLink(elsewhere + '/' + GetParam().ownFile, letter);

    await(clearAllDataAndRestart(run, Tunnel::leaveAlone));
    EXPECT_EQ(system.exitCode, 0);
    QStringList left = theirs;
    if (GetParam().holdsTheInstance)
        left << platform::SingleInstance::fileNames();
    left.sort();
    EXPECT_EQ(filesThere(), left);
    EXPECT_EQ(readFile(applicationSupportPath() + "/instance.channel"), channel);
    // A start until the restart finds the lock taken.
    platform::OutputFile later(applicationSupportPath() + "/instance.lock", platform::OutputFile::Mode::append);
    EXPECT_FALSE(later.tryLock());
    EXPECT_EQ(readFile(letter), "theirs");
    for (const QString& file : theirs)
        EXPECT_EQ(readFile(elsewhere + '/' + file), "theirs") << file.toStdString();
    if (linksAreTheSystems)
        EXPECT_THAT(log.messages(LoggerLevel::warning).filter("Clear-all"), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, ClearAllDataThroughAFolderLink,
                         testing::Values(LinkedFolder{"dataFolder", applicationSupportPath, "box.prev.log", true},
                                         LinkedFolder{"authFolder", authFolder, "device.id"},
                                         LinkedFolder{"chatFolder", SupportChatStorage::directory,
                                                      "chatwootmessagesboxnames.messages.qzbox"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zz::test
