#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/chat_session.h"
#include "support_app.h"

namespace zz::test {
namespace {

using Status = ChatMessage::Status;

TEST(ChatSession, AMessageSentBeforeItsClientExistsFailsAndCanBeSentAgain) {
    SupportWorld world;
    SupportApp app(world, {.showHome = false});
    QList<helpdesk::ChatwootClientException> errors;
    ChatSession session(
        app.read(chatEnvironmentProvider), std::nullopt,
        {.onChanged = [] {}, .onResolved = [] {}, .onError = [&](const auto& error) { errors << error; }});
    session.sendText("early");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].status, Status::error);

    waitUntil([&] { return session.hasClient(); });
    session.resend(session.messages()[0]);
    EXPECT_EQ(session.messages()[0].status, Status::sending);
    waitUntil([&] { return session.messages()[0].status != Status::sending; });
    EXPECT_EQ(session.messages()[0].status, Status::delivered);
    EXPECT_THAT(world.desk.transcript(), testing::ElementsAre("early"));
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
} // namespace zz::test
