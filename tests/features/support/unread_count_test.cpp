#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "support/core/log_recorder.h"
#include "support_app.h"

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::Helpdesk;
using testing::ElementsAre;
using testing::IsEmpty;

class UnreadCount : public testing::Test, protected SupportWorld {
protected:
    /// As the chat page leaves it: a conversation of one message of the user's, in the store.
    void converse() {
        const auto client = await(helpdesk::ChatwootClient::create(app.read(chatEnvironmentProvider), {}, {}));
        await(client->sendMessage("hello", "e1"));
        client->dispose();
    }

    /// The first use of the count, and the poll that follows it.
    int start() {
        const int count = app.read(supportUnreadProvider);
        SupportApp::settleRequests();
        return count;
    }

    qsizetype polls() { return desk.http().requests("GET", Helpdesk::messagesPattern).size(); }
    qint64 stored(const char* key) const { return app.preferences->valueOr<qint64>(key, -1); }

    /// Lets time pass until the next poll has ended, and gives how much.
    Duration untilNextPoll() {
        const qsizetype before = polls();
        Duration waited{};
        while (polls() == before) {
            const Duration step = app.clock.nextTimer().value();
            app.clock.advance(step);
            waited += step;
            SupportApp::settleRequests();
        }
        return waited;
    }

    SupportApp app{*this, {.showHome = false}};
};

TEST_F(UnreadCount, TheFirstPollOnADeviceCountsAndAnnouncesNothing) {
    converse();
    for (const char* text : {"One", "Two", "Three"})
        desk.reply(text);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(app.read(supportUnreadProvider), 0);
    EXPECT_THAT(app.notifications.shown(), IsEmpty());
    EXPECT_EQ(stored(SupportUnreadNotifier::lastSeenKey), newestMessageId());
    EXPECT_EQ(stored(SupportUnreadNotifier::lastNotifiedKey), newestMessageId());
}

TEST_F(UnreadCount, WithoutAStoredConversationNothingIsAsked) {
    desk.addCustomer();
    start();
    EXPECT_EQ(app.read(supportUnreadProvider), 0);
    EXPECT_THAT(desk.http().requests(), IsEmpty());
    EXPECT_FALSE(app.preferences->contains(SupportUnreadNotifier::lastSeenKey));
}

TEST_F(UnreadCount, ABadElementIsSkippedButAnIdThatIsNoNumberFailsThePoll) {
    LogRecorder log;
    converse();
    start();
    const QString contact = desk.contacts().at(0).sourceId;
    desk.http().route(
        "GET", Helpdesk::messagesPattern,
        sandbox::Reply::json(R"([7, "text", null, {"id": 90000, "message_type": 1}, {"message_type": 1}])"));
    app.poll();
    EXPECT_EQ(app.read(supportUnreadProvider), 1);

    desk.http().route(
        "GET", Helpdesk::messagesPattern,
        sandbox::Reply::json(R"([{"id": 90001, "message_type": 1}, {"id": "90002", "message_type": 1}])"));
    app.poll();
    app.poll();
    EXPECT_EQ(app.read(supportUnreadProvider), 1) << "a failed poll leaves the count as it was";
    EXPECT_THAT(log.messages(LoggerLevel::warning), ElementsAre("Support unread refresh failed: FormatException"));
    EXPECT_THAT(log.messages().filter("Support unread refresh failed (2): "), testing::SizeIs(1));
    EXPECT_FALSE(log.contains(contact));
}

TEST_F(UnreadCount, FailedPollsBackOffAndTheFirstSuccessReturnsToTheUsualPace) {
    converse();
    start();
    desk.http().setFault("GET", Helpdesk::messagesPattern, Fault::badGateway);
    QList<Duration> pauses;
    for (int poll = 0; poll < 5; ++poll)
        pauses << untilNextPoll();
    desk.http().setFault("GET", Helpdesk::messagesPattern, Fault::none);
    pauses << untilNextPoll() << untilNextPoll();
    EXPECT_THAT(pauses, ElementsAre(150s, 300s, 900s, 1800s, 1800s, 1800s, 150s));
}

} // namespace
} // namespace zz::test
