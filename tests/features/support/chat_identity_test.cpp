#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/support_chat_identity.h"
#include "features/support/support_chat_storage.h"
#include "support/core/log_recorder.h"
#include "support_app.h"

namespace zz::test {
namespace {

using helpdesk::ChatwootClient;
using helpdesk::PersistedConversationInfo;
using sandbox::Helpdesk;
using testing::IsEmpty;

constexpr auto contactKey = "support_chat_contact";
const QString bobEmail = "bob@example.test";

class ChatIdentity : public testing::Test, protected SupportWorld {
protected:
    ChatIdentity() { backend.accounts.add({.email = bobEmail, .password = testPassword, .name = "Bob"}); }

    sandbox::User& bob() { return *backend.accounts.findByEmail(bobEmail); }
    SupportChatIdentity& identity() { return *app.read(supportChatIdentityProvider); }
    std::optional<PersistedConversationInfo> storedFor(const QString& userId) {
        return await(ChatwootClient::getPersistedConversationInfo(app.read(chatEnvironmentProvider), userId));
    }
    /// A contact and its conversation that another device left on the server, saved in the account.
    PersistedConversationInfo saveContactOf(sandbox::User& user) {
        const Helpdesk::Contact contact = desk.addCustomer();
        user.prefs[contactKey] = contact.sourceId;
        return {contact.sourceId, desk.conversations().last().id};
    }
    qsizetype prefsWrites() { return app.server().requests("PATCH", "/v1/account/prefs").size(); }

    SupportApp app{*this, {.showHome = false}};
};

TEST_F(ChatIdentity, SignedOutNothingIsAskedOrSaved) {
    desk.addCustomer();
    EXPECT_FALSE(await(identity().restoreIfNeeded(std::nullopt)));
    await(identity().saveIfChanged(std::nullopt, desk.contacts()[0].sourceId));
    EXPECT_THAT(desk.http().requests(), IsEmpty());
    EXPECT_EQ(prefsWrites(), 0);
}

TEST_F(ChatIdentity, EachAccountsConversationIsRestoredOnceAndAFailureIsTriedAgain) {
    const PersistedConversationInfo anns = saveContactOf(ann());
    const PersistedConversationInfo bobs = saveContactOf(bob());
    app.logIn();
    {
        const BlockedWrites blocked(SupportChatStorage::location() + "/chatwootcontactboxnames.contacts.qzbox");
        EXPECT_TRUE(await(attempt(identity().restoreIfNeeded(annId))).error());
    }
    EXPECT_TRUE(await(identity().restoreIfNeeded(annId)));
    EXPECT_EQ(storedFor(annId), anns);
    const qsizetype asked = desk.http().requests().size();
    EXPECT_TRUE(await(identity().restoreIfNeeded(annId)));
    EXPECT_EQ(desk.http().requests().size(), asked);

    await(app.notifier(currentUserProvider).logout());
    EXPECT_FALSE(await(identity().restoreIfNeeded(annId))) << "signed out";
    app.logIn(bobEmail);
    EXPECT_TRUE(await(identity().restoreIfNeeded(bob().id)));
    EXPECT_EQ(storedFor(bob().id), bobs);
    EXPECT_EQ(storedFor(annId), anns);
}

TEST_F(ChatIdentity, AConversationStoredHereOrNoneOnTheServerIsAnAnswerForTheRun) {
    LogRecorder log;
    saveContactOf(ann());
    app.logIn();
    desk.http().route("GET", Helpdesk::conversationsPattern, sandbox::Reply::json("[]"));
    EXPECT_FALSE(await(identity().restoreIfNeeded(annId)));
    EXPECT_THAT(log.messages(LoggerLevel::info).filter("Support conversation restored: "),
                testing::ElementsAre("Support conversation restored: false"));
    const qsizetype asked = desk.http().requests().size();
    EXPECT_FALSE(await(identity().restoreIfNeeded(annId)));
    EXPECT_EQ(desk.http().requests().size(), asked);
    EXPECT_FALSE(storedFor(annId));
}

TEST_F(ChatIdentity, TheContactIsSavedBesideTheOtherPreferences) {
    ann().prefs["theme"] = "dark";
    app.logIn();
    const qsizetype bound = prefsWrites();
    await(identity().saveIfChanged("someone-else", "c1"));
    EXPECT_EQ(prefsWrites(), bound);

    await(identity().saveIfChanged(annId, "c1"));
    EXPECT_EQ(ann().prefs.value(contactKey), "c1");
    EXPECT_EQ(ann().prefs.value("theme"), "dark");
    EXPECT_TRUE(ann().prefs.contains("device_sessions"));
    EXPECT_EQ(asText(member(await(app.future(currentUserProvider))->prefs.data, contactKey)), "c1")
        << "the account is loaded again";
    const qsizetype writes = prefsWrites();
    await(identity().saveIfChanged(annId, "c1"));
    EXPECT_EQ(prefsWrites(), writes);
}

TEST_F(ChatIdentity, WhileTheAccountReloadsOrHasFailedItIsStillTheUserItCarries) {
    const PersistedConversationInfo anns = saveContactOf(ann());
    app.logIn();
    const auto account = [&] { return app.read(currentUserProvider); };

    app.server().setFault("GET", "/v1/account", sandbox::Fault::stall);
    app.invalidate(currentUserProvider);
    ASSERT_TRUE(account().isLoading());
    EXPECT_TRUE(await(identity().restoreIfNeeded(annId)));
    EXPECT_EQ(storedFor(annId), anns);
    await(identity().saveIfChanged(annId, "c2"));
    EXPECT_EQ(ann().prefs.value(contactKey), "c2");

    // The stalled read may still be on its way; whatever asks after it is refused too.
    waitUntil([&] { return !app.server().held().isEmpty(); });
    backend.failWith("GET", "/v1/account", {500});
    app.server().setFault("GET", "/v1/account", sandbox::Fault::none);
    for (const sandbox::Exchange& held : app.server().held())
        held.reply(sandbox::Reply::json(R"({"message":"Server Error","code":500,"type":"general_unknown"})", 500));
    waitUntil([&] { return account().hasError(); });
    await(identity().saveIfChanged(annId, "c3"));
    EXPECT_EQ(ann().prefs.value(contactKey), "c3");
}

TEST_F(ChatIdentity, AContactIsNeverSavedInTheAccountOfWhoeverSignedInMeanwhile) {
    app.logIn();
    app.server().setFault("GET", "/v1/account/prefs", sandbox::Fault::stall, 1);
    const Task<> held = identity().saveIfChanged(annId, "c1");
    waitUntil([&] { return app.server().held().size() == 1; });
    // Queued behind the held one, it runs only once Bob is signed in.
    const Task<> queued = identity().saveIfChanged(annId, "c2");
    await(app.notifier(currentUserProvider).logout());
    await(app.notifier(currentUserProvider).login(bobEmail, testPassword));
    app.server().release();
    await(held);
    await(queued);
    SupportApp::settleRequests();
    EXPECT_FALSE(bob().prefs.contains(contactKey));
    EXPECT_FALSE(ann().prefs.contains(contactKey));
}

} // namespace
} // namespace zz::test
