#include "core/device/windows_dpapi.h"
#include "features/support/notifier/support_notifications.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/support_chat_storage.h"
#include "support/environment.h"
#include "support_app.h"

#include <QDir>

namespace zz::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ChatHistory : public testing::Test, protected SupportWorld {
protected:
    /// Starts the app, or starts it again.
    SupportApp& start() {
        app.reset();
        return app.emplace(static_cast<SupportWorld&>(*this));
    }

    /// Another computer: none of the app's files are there.
    SupportApp& startOnAnotherDevice() {
        app.reset();
        otherDevice.emplace();
        BackendInstalls::forget();
        return app.emplace(static_cast<SupportWorld&>(*this));
    }

    /// The lines of the messages as the chat shows them, each without its time and status.
    QStringList texts() const {
        QStringList texts;
        for (const QString& row : app->rows())
            texts << row.split('\n').mid(0, row.startsWith("Olivia") ? 2 : 1).join(' ');
        return texts;
    }

    std::optional<TemporaryHome> otherDevice;
    std::optional<SupportApp> app;
};

TEST_F(ChatHistory, AMessageSentAsThePageClosesIsKeptAndAllIsShownAfterARestart) {
    start().openChat();
    app->send("hello");
    app->waitForStatus("hello", app->t.support.chat.sent());
    waitUntil([&] { return desk.subscribers().size() == 1; });
    desk.reply("Hi! How can I help?");
    app->window.waitFor("Hi! How can I help?");

    desk.holdReplies();
    desk.holdEvents();
    app->send("bye");
    waitUntil([&] { return desk.transcript().size() == 3; });
    app->window.router().pop();
    waitUntil([&] { return !app->read(supportChatOpenProvider); });
    desk.releaseReplies();
    desk.releaseEvents();
    app->settleRequests();

    start();
    desk.http().setFault(sandbox::Fault::refuse);
    app->openChat();
    waitUntil([&] { return app->rows().size() == 3; });
    EXPECT_THAT(texts(), ElementsAre("hello", "Olivia Hi! How can I help?", "bye"));
    EXPECT_THAT(desk.transcript(), ElementsAre("hello", "Hi! How can I help?", "bye"));

    // They hold the contact's token.
    const QStringList boxes = QDir(SupportChatStorage::location()).entryList({"*.qzbox"}, QDir::Files);
    EXPECT_THAT(boxes, testing::Not(IsEmpty()));
    for (const QString& box : boxes)
        EXPECT_TRUE(WindowsDpapi::unprotect(readFile(SupportChatStorage::location() + '/' + box))) << box.toStdString();
}

TEST_F(ChatHistory, TheConversationFollowsTheAccountToAnotherDevice) {
    start().logIn();
    app->openChat();
    app->send("Sent from the laptop");
    app->waitForStatus("Sent from the laptop", app->t.support.chat.sent());
    app->closeChat();
    const QString contact = desk.contacts().at(0).sourceId;
    EXPECT_EQ(ann().prefs.value("support_chat_contact"), contact);
    EXPECT_TRUE(ann().prefs.contains("device_sessions"));
    desk.reply("Noted, we will look into it");

    startOnAnotherDevice().logIn();
    app->poll();
    EXPECT_EQ(app->badge(), "") << "this device cannot know what was read elsewhere";
    EXPECT_THAT(app->notifications.shown(), IsEmpty());
    app->openChat();
    app->window.waitFor("Noted, we will look into it");
    app->send("Sent from the desktop");
    app->waitUntilSent("Sent from the desktop");
    EXPECT_THAT(texts(),
                ElementsAre("Sent from the laptop", "Olivia Noted, we will look into it", "Sent from the desktop"));
    EXPECT_EQ(desk.contacts().size(), 1);
    EXPECT_EQ(desk.conversations().size(), 1);
}

} // namespace
} // namespace zz::test
