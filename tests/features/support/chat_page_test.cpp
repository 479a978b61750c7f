#include "features/support/model/chat_message.h"
#include "features/support/notifier/support_notifications.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/view/support_chat_button.h"
#include "features/support/view/support_chat_page.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support_app.h"

#include <QFile>

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::Helpdesk;
using testing::ElementsAre;
using testing::IsEmpty;

class ChatPage : public testing::Test, protected SupportWorld {
protected:
    /// A conversation whose cable is subscribed, so that echoes arrive.
    void converse() {
        app.openChat();
        app.send("hello");
        app.waitForStatus("hello", t.support.chat.sent());
        waitUntil([&] { return desk.subscribers().size() == 1; });
    }

    const QJsonObject& newestMessage() const { return desk.conversations().last().messages.last(); }
    qsizetype posts() { return desk.http().requests("POST", Helpdesk::messagesPattern).size(); }
    qint64 stored(const char* key) const { return app.preferences->valueOr<qint64>(key, -1); }

    SupportApp app{*this};
    const Translations& t = app.t;
};

TEST_F(ChatPage, AFirstMessageGoesOutOnceAndTheOperatorsReplyFollows) {
    app.logIn();
    app.openChat();
    EXPECT_TRUE(app.window.shows(t.support.chat.emptyChat()));
    app.send("My tunnel drops");
    app.waitForStatus("My tunnel drops", t.support.chat.sent());
    EXPECT_THAT(desk.transcript(), ElementsAre("My tunnel drops"));
    EXPECT_EQ(desk.contacts().at(0).details.value("identifier"), annId);
    EXPECT_EQ(desk.contacts().at(0).details.value("name"), "Ann");

    waitUntil([&] { return desk.subscribers().size() == 1; });
    desk.reply("Which server?");
    app.window.waitFor("Which server?");
    EXPECT_THAT(app.rowsWith("Which server?"), ElementsAre("Olivia\nWhich server?\n" + app.timeOfDay()));
    // Blank text is no message, and a message goes out as the server's copy of it will show.
    app.send("   ");
    app.send("  Germany ");
    app.waitForStatus("Germany", t.support.chat.delivered());
    EXPECT_EQ(app.rows().size(), 3);
    EXPECT_THAT(desk.transcript(), ElementsAre("My tunnel drops", "Which server?", "Germany"));
}

TEST_F(ChatPage, PicturesAndFilesGoBothWays) {
    converse();
    app.attach(writePicture("photo.JPG"));
    app.waitForStatus("photo.JPG", t.support.chat.delivered());
    EXPECT_THAT(app.rowsWith("photo.JPG"), ElementsAre(t.support.chat.attachment() + "\nphoto.JPG\n" + app.timeOfDay() +
                                                       '\n' + t.support.chat.delivered()));
    EXPECT_EQ(newestMessage()["attachments"][0]["file_type"], "image");
    writeFile(homePath("report.pdf"), "%PDF-1.4");
    app.attach(homePath("report.pdf"));
    app.waitForStatus("report.pdf", t.support.chat.delivered());
    EXPECT_TRUE(app.rowsWith("report.pdf").at(0).startsWith(t.support.chat.file() + '\n'));
    EXPECT_EQ(newestMessage()["attachments"][0]["file_type"], "file");

    app.attach(homePath("moved-away.txt"));
    app.waitForStatus("moved-away.txt", t.support.chat.retry());
    app.pickedFile.reset();
    app.window.click(t.support.chat.attachFile());
    EXPECT_EQ(app.rows().size(), 4) << "a cancelled dialog";

    desk.replyWithFile("guide.pdf", "application/pdf", "%PDF-1.4");
    app.window.waitFor("guide.pdf");
    const QString guide = newestMessage()["attachments"][0]["data_url"].toString();
    desk.replyWithFile("map.png", "image/png", readFile(writePicture("map.png")));
    app.window.waitFor("map.png");
    EXPECT_THAT(app.rowsWith("map.png"),
                ElementsAre("Olivia\n" + t.support.chat.attachment() + "\nmap.png\n" + app.timeOfDay()));
    app.window.click("map.png");
    app.window.click("guide.pdf");
    EXPECT_THAT(app.system.openedUrls, ElementsAre(QUrl(guide)));
}

TEST_F(ChatPage, AnAttachmentOfMoreThan40MiBIsRefusedBeforeAnythingIsSent) {
    converse();
    const QString path = homePath("capture.bin");
    writeFile(path, {});
    QFile(path).resize(largestAttachment + 1);
    app.attach(path);
    EXPECT_EQ(app.window.takeMessage(), t.support.chat.attachmentTooLarge());
    EXPECT_THAT(app.rowsWith("capture.bin"), IsEmpty());

    QFile(path).resize(largestAttachment);
    app.attach(path);
    app.waitForStatus("capture.bin", t.support.chat.delivered());
    EXPECT_EQ(newestMessage()["attachments"][0]["file_size"].toInteger(), largestAttachment);
}

TEST_F(ChatPage, AServerCannotMakeTheAppOpenOrSendALocalFile) {
    const QString secret = writePicture("secret.png");
    converse();
    const qsizetype sent = posts();
    for (const QString& url : {"file://" + secret, secret}) {
        for (const int type : {0, 1}) {
            desk.reply({}, {{"attachments", QJsonArray{QJsonObject{{"data_url", url}, {"file_type", "file"}}}},
                            {"message_type", type}});
        }
    }
    waitUntil([&] { return app.rowsWith("secret.png").size() == 4; });
    for (int nth = 0; nth < 4; ++nth)
        app.window.click("secret.png", nth);
    EXPECT_THAT(app.system.openedUrls, IsEmpty());
    EXPECT_EQ(posts(), sent);
}

struct Mishap {
    const char* name;
    Fault fault;
    bool reachesTheServer;
};

class ChatPageMishap : public ChatPage, public testing::WithParamInterface<Mishap> {};

TEST_P(ChatPageMishap, AFailedSendIsMarkedAndATapSendsItAgain) {
    converse();
    desk.http().setFault("POST", Helpdesk::messagesPattern, GetParam().fault, 1);
    app.send("Are you there?");
    if (GetParam().reachesTheServer) {
        // Its echo came over the cable: what the server has accepted can no longer fail.
        app.waitForStatus("Are you there?", t.support.chat.delivered());
    } else {
        app.waitForStatus("Are you there?", t.support.chat.retry());
        app.window.click("Are you there?");
        app.waitForStatus("Are you there?", t.support.chat.delivered());
    }
    EXPECT_THAT(desk.transcript(), ElementsAre("hello", "Are you there?"));
    app.window.click("Are you there?");
    app.settleRequests();
    EXPECT_EQ(desk.transcript().size(), 2) << "a message that did not fail is not sent again";
}

INSTANTIATE_TEST_SUITE_P(, ChatPageMishap,
                         testing::Values(Mishap{"refused", Fault::badGateway, false},
                                         Mishap{"dropped", Fault::drop, false}, Mishap{"portal", Fault::html, false},
                                         Mishap{"lostReply", Fault::dropReply, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Road {
    const char* name;
    void (Helpdesk::*hold)();
    void (Helpdesk::*release)();
    /// How the message shows while the other news is held back.
    QString (TranslationsSupportChatEn::*meanwhile)() const;
};

class ChatPageRoads : public ChatPage, public testing::WithParamInterface<Road> {};

TEST_P(ChatPageRoads, AMessageShowsOnceAndEndsDeliveredWhicheverNewsComesFirst) {
    converse();
    (desk.*GetParam().hold)();
    app.send("Which comes first?");
    app.waitForStatus("Which comes first?", (t.support.chat.*GetParam().meanwhile)());
    (desk.*GetParam().release)();
    app.waitForStatus("Which comes first?", t.support.chat.delivered());
    app.settleRequests();
    EXPECT_EQ(app.rowsWith("Which comes first?").size(), 1);
    EXPECT_EQ(app.rows().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(, ChatPageRoads,
                         testing::Values(Road{"echoFirst", &Helpdesk::holdReplies, &Helpdesk::releaseReplies,
                                              &TranslationsSupportChatEn::delivered},
                                         Road{"replyFirst", &Helpdesk::holdEvents, &Helpdesk::releaseEvents,
                                              &TranslationsSupportChatEn::sent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatPage, TheChatStartsOverWhenTheServerForgetsItsContactButAtMostOnceIn30s) {
    LogRecorder log;
    converse();
    const QString forgotten = desk.contacts().at(0).sourceId;
    desk.forgetContacts();
    app.send("lost");
    EXPECT_EQ(app.window.takeMessage(), t.support.conversationClosedRetry());
    waitUntil([&] { return app.window.shows(t.support.chat.emptyChat()); });
    app.send("again");
    app.waitForStatus("again", t.support.chat.sent());
    EXPECT_EQ(desk.contacts().size(), 1);

    desk.forgetContacts();
    app.clock.advance(29s);
    app.send("too soon");
    app.waitForStatus("too soon", t.support.chat.retry());
    EXPECT_THAT(app.window.messages(), IsEmpty());
    app.clock.advance(2s);
    app.window.click("too soon");
    EXPECT_EQ(app.window.takeMessage(), t.support.conversationClosedRetry());
    waitUntil([&] { return app.window.shows(t.support.chat.emptyChat()); });

    // A failure that merely mentions 404 is no reason.
    desk.http().routeDeferred("POST", Helpdesk::messagesPattern, [](const sandbox::Exchange& exchange) {
        exchange.write("HTTP/1.1 500 Error 404\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        exchange.close();
    });
    app.clock.advance(31s);
    app.send("mentions");
    app.waitForStatus("mentions", t.support.chat.retry());
    app.settleRequests();
    EXPECT_THAT(app.window.messages(), IsEmpty());
    EXPECT_EQ(log.messages(LoggerLevel::warning)
                  .filter("Support chat error [ChatwootClientExceptionType.SEND_MESSAGE_FAILED]: HTTP 404 ")
                  .size(),
              3);
    EXPECT_FALSE(log.contains(forgotten));
}

TEST_F(ChatPage, AGuestsChatIsFiledApartFromTheAccounts) {
    app.openChat();
    app.send("as a guest");
    app.waitForStatus("as a guest", t.support.chat.sent());
    EXPECT_FALSE(desk.contacts().at(0).details.contains("identifier"));
    app.closeChat();

    backend.accounts.find(annId)->name = "";
    app.logIn();
    app.openChat();
    EXPECT_TRUE(app.window.shows(t.support.chat.emptyChat()));
    app.send("as Ann");
    app.waitForStatus("as Ann", t.support.chat.sent());
    const QJsonObject& ann = desk.contacts().at(1).details;
    EXPECT_EQ(ann.value("identifier"), annId);
    EXPECT_TRUE(ann.value("name").isNull());
    EXPECT_EQ(ann.value("email"), testEmail);
    app.closeChat();

    await(app.notifier(currentUserProvider).logout());
    app.openChat();
    app.window.waitFor("as a guest");
    EXPECT_THAT(app.rowsWith("as Ann"), IsEmpty());
}

TEST_F(ChatPage, RepliesCountOnTheBadgeAndAreAnnouncedOnceUntilTheChatIsOpened) {
    converse();
    app.closeChat();
    EXPECT_EQ(app.badge(), "");

    const int first = desk.reply("One moment");
    app.poll();
    EXPECT_EQ(app.badge(), "1");
    ASSERT_EQ(app.notifications.shown().size(), 1);
    EXPECT_EQ(app.notifications.shown()[0].title, t.support.title());
    EXPECT_EQ(app.notifications.shown()[0].body, t.support.notification());
    EXPECT_EQ(stored(SupportUnreadNotifier::lastNotifiedKey), first);
    app.poll();
    EXPECT_EQ(app.badge(), "1");
    EXPECT_EQ(app.notifications.shown().size(), 1);

    desk.customerSays("Sent from my phone");
    desk.reply("Try another server");
    app.poll();
    EXPECT_EQ(app.badge(), "2") << "the user's own messages never count";
    EXPECT_EQ(app.notifications.shown().size(), 2);
    EXPECT_EQ(app.notifications.showing(), 1);

    app.notifications.refuses = true;
    desk.reply("Did it help?");
    app.poll();
    EXPECT_EQ(app.badge(), "3");
    app.notifications.refuses = false;
    app.poll();
    EXPECT_EQ(app.notifications.shown().size(), 3) << "announced at the next poll";

    app.notifications.click();
    waitUntil([&] { return app.window.shows(t.support.chat.attachFile()); });
    EXPECT_EQ(app.windowRaised, 1);
    // Opening the chat looks for replies too; that look must not answer for the poll below.
    app.settleRequests();
    const int whileOpen = desk.reply("I see you are here");
    app.poll();
    EXPECT_EQ(app.notifications.shown().size(), 3);
    EXPECT_EQ(stored(SupportUnreadNotifier::lastNotifiedKey), whileOpen);
    app.notifications.click();
    EXPECT_EQ(app.windowRaised, 1);

    app.closeChat();
    EXPECT_EQ(app.badge(), "");
    EXPECT_EQ(stored(SupportUnreadNotifier::lastSeenKey), newestMessageId());
}

TEST(ChatWelcome, ShowsOnceAPauseAfterTheChatOpensUntilItIsAcknowledged) {
    SupportWorld world;
    SupportApp app(world, {.firstVisit = true});
    const auto& t = app.t;
    EXPECT_TRUE(app.preferences->valueOr(SupportChatButton::hintShownKey, false)) << "before the hint shows";

    app.openChat();
    app.clock.advance(399ms);
    EXPECT_FALSE(app.window.hasModal());
    app.clock.advance(1ms);
    app.window.waitFor(t.support.welcome.gotIt());
    app.window.clickOutsideModal();
    EXPECT_TRUE(app.window.hasModal());
    app.window.press(Qt::Key_Escape);
    EXPECT_FALSE(app.window.hasModal());
    app.closeChat();

    app.openChat();
    app.clock.advance(400ms);
    app.window.click(t.support.welcome.gotIt());
    app.closeChat();
    EXPECT_TRUE(app.preferences->valueOr(SupportChatPage::welcomeShownKey, false));
    app.openChat();
    app.clock.advance(1s);
    EXPECT_FALSE(app.window.hasModal());
}

} // namespace
} // namespace zz::test
