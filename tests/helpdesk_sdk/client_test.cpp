#include "helpdesk_sdk/remote/client_service.h"
#include "platform/files.h"
#include "sdk_fixture.h"
#include "support/core/store_container.h"

namespace zz::helpdesk {
namespace {

using sandbox::Fault;
using sandbox::Helpdesk;
using sandbox::Reply;
using test::await;
using test::waitUntil;
using testing::ElementsAre;
using testing::IsEmpty;

class ChatClient : public SdkFixture {
protected:
    ChatwootCallbacks recorder() {
        const auto signal = [this](const char* name) { return [this, name] { heard << name; }; };
        const auto single = [this](QString name) {
            return [this, name](const ChatwootMessage& message, const auto&... echoId) {
                heard << QStringList{name, message.content.value_or(""), echoId...}.join(' ');
            };
        };
        const auto list = [this](QString name) {
            return [this, name](const QList<ChatwootMessage>& all) { heard << name + QString::number(all.size()); };
        };
        return {signal("welcome"),
                signal("ping"),
                signal("confirmed"),
                signal("typing"),
                signal("stopped"),
                single("received"),
                single("updated"),
                single("sent"),
                single("delivered"),
                list("stored "),
                list("loaded "),
                signal("resolved"),
                [this](const ChatwootClientException& error) { errors << error; }};
    }

    void open(std::optional<ChatwootUser> user = {}) {
        client = await(ChatwootClient::create(environment, recorder(), user));
    }
    void waitFor(const QString& event) {
        waitUntil([&] { return heard.contains(event); });
    }

    /// A conversation of one message, with the cable subscribed.
    void chat() {
        open();
        await(client->sendMessage("hello", "e1"));
        waitFor("confirmed");
        heard.clear();
    }

    LocalStorage onDisk() const {
        return {reopenedStore(), ChatwootClient::getClientInstanceKey(environment.server, {})};
    }
    LocalStorage live() const {
        return {environment.store, ChatwootClient::getClientInstanceKey(environment.server, {})};
    }
    void waitForHeld(int count = 1) {
        waitUntil([&] { return desk.http().held().size() == count; });
    }

    QStringList heard;
    QList<ChatwootClientException> errors;
    std::shared_ptr<ChatwootClient> client;
};

TEST_F(ChatClient, TellsTheServerNothingUntilTheFirstMessagesWhichShareOneContact) {
    open(ChatwootUser{.identifier = "u1", .name = "Ann"});
    await(client->loadMessages());
    EXPECT_THAT(heard, ElementsAre("loaded 0"));
    EXPECT_EQ(desk.http().connectionCount(), 0);
    // Once the start has stored the user, it looks for a contact; one that a send has made by then is fetched anew.
    test::settleBackground();

    const Task<> first = client->sendMessage("one", "e1");
    await(client->sendMessage("two", "e2"));
    await(first);
    waitFor("confirmed");

    const auto& requests = desk.http().requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].body, R"({"identifier":"u1","identifier_hash":null,"name":"Ann","email":null,)"
                                R"("avatar_url":null,"custom_attributes":null})");
    EXPECT_EQ(requests[1].body, "");
    // The two messages travel side by side, so either may arrive first.
    EXPECT_THAT(
        (QList<QByteArray>{requests[2].body, requests[3].body}),
        testing::UnorderedElementsAre(R"({"content":"one","echo_id":"e1"})", R"({"content":"two","echo_id":"e2"})"));
    EXPECT_EQ(requests[2].header("Content-Type"), "application/json");
    EXPECT_THAT(heard, testing::IsSupersetOf({"sent one e1", "sent two e2", "welcome"}));
    EXPECT_TRUE(await(ChatwootClient::getPersistedConversationInfo(environment, "u1")));
    EXPECT_FALSE(await(ChatwootClient::getPersistedConversationInfo(environment, {})));
}

TEST_F(ChatClient, ReadingNeedsAStoredContactAndConversationAndCreatesNeither) {
    const Helpdesk::Contact contact = desk.addCustomer();
    const auto storage =
        std::make_shared<LocalStorage>(environment.store, ChatwootClient::getClientInstanceKey(environment.server, {}));
    ChatwootClientService service(environment.server, storage);
    const auto kindOf = [](auto call) -> std::optional<ChatwootClientExceptionType> {
        const auto result = await(attempt(std::move(call)));
        if (result)
            return std::nullopt;
        const auto* failure = errorAs<ChatwootClientException>(result.error());
        return failure ? std::optional(failure->type) : std::nullopt;
    };
    using enum ChatwootClientExceptionType;
    EXPECT_EQ(kindOf(service.getContact()), getContactFailed);
    EXPECT_EQ(kindOf(service.getConversations()), getConversationFailed);
    EXPECT_EQ(kindOf(service.getAllMessages()), getMessagesFailed);
    EXPECT_THAT(desk.http().requests(), IsEmpty());

    await(storage->contactDao->saveContact({.id = contact.id, .sourceId = contact.sourceId}));
    EXPECT_EQ(kindOf(service.getContact()), std::nullopt);
    EXPECT_EQ(kindOf(service.getAllMessages()), getMessagesFailed);
    EXPECT_EQ(desk.http().requests().size(), 1);
    EXPECT_EQ(desk.conversations().size(), 1);
    EXPECT_FALSE(storage->conversationDao->getConversation());
}

TEST_F(ChatClient, TheStartRefreshesTheContactAndKeepsAConversationTheServerNoLongerLists) {
    const Helpdesk::Contact contact = desk.addCustomer();
    await(
        live().contactDao->saveContact({.id = contact.id, .sourceId = contact.sourceId, .pubsubToken = contact.token}));
    await(live().conversationDao->saveConversation({.id = 999, .inboxId = 7}));
    open();
    waitFor("confirmed");
    EXPECT_EQ(desk.http().requests("GET", Helpdesk::conversationsPattern).size(), 1);
    EXPECT_EQ(onDisk().contactDao->getContact().value().name, "Guest");
    EXPECT_EQ(onDisk().conversationDao->getConversation(), (ChatwootConversation{.id = 999, .inboxId = 7}));
}

TEST_F(ChatClient, UploadsFilesAsOneForm) {
    test::writeFile(test::homePath("photo.JPG"), "\r\n--x\r\n");
    test::writeFile(test::homePath("archive.tar.gz"), "gz");
    open();
    EXPECT_THROW(await(client->sendMessageWithAttachments("e0", {test::homePath("gone")})),
                 platform::FileSystemException);
    EXPECT_EQ(desk.http().connectionCount(), 0);

    await(client->sendMessageWithAttachments("e1", {test::homePath("photo.JPG"), test::homePath("archive.tar.gz")}));
    using Part = sandbox::FormPart;
    EXPECT_THAT(sandbox::formParts(desk.http().requests("POST", Helpdesk::messagesPattern).at(0)),
                ElementsAre(Part{"content", "", "", ""}, Part{"echo_id", "", "", "e1"},
                            Part{"attachments[]", "photo.JPG", "image/jpeg", "\r\n--x\r\n"},
                            Part{"attachments[]", "archive.tar.gz", "application/octet-stream", "gz"}));
}

TEST_F(ChatClient, FailuresCarryKindStatusAndEchoIdButNoUrl) {
    chat();
    const QString sourceId = desk.contacts()[0].sourceId;
    desk.forgetContacts();
    await(client->sendMessage("lost", "e2"));
    await(client->loadMessages());
    desk.http().setFault(Fault::drop);
    await(client->sendMessage("dropped", "e3"));

    ASSERT_EQ(errors.size(), 3);
    const auto summary = [&](int i) { return std::tuple(errors[i].type, errors[i].status, errors[i].echoId); };
    using enum ChatwootClientExceptionType;
    EXPECT_EQ(summary(0), std::tuple(sendMessageFailed, 404, "e2"));
    EXPECT_EQ(summary(1), std::tuple(getMessagesFailed, 404, std::nullopt));
    EXPECT_EQ(summary(2), std::tuple(sendMessageFailed, std::nullopt, "e3"));
    EXPECT_TRUE(errors[0].message().contains("404"));
    for (const ChatwootClientException& error : errors)
        EXPECT_FALSE(error.message().contains(sourceId));
    EXPECT_EQ(onDisk().messagesDao->getMessages().size(), 1);

    desk.http().setFault(Fault::html);
    EXPECT_THROW(await(client->sendMessage("portal", "e4")), FormatException);
}

TEST_F(ChatClient, AFailedCreationReleasesTheLock) {
    desk.http().setFault("POST", Helpdesk::conversationsPattern, Fault::badGateway, 1);
    open();
    await(client->sendMessage("one", "e1"));
    EXPECT_EQ(errors.at(0).status, 502);
    EXPECT_EQ(errors.at(0).type, ChatwootClientExceptionType::sendMessageFailed);
    await(client->sendMessage("one", "e1"));
    EXPECT_THAT(desk.transcript(), ElementsAre("one"));
    EXPECT_EQ(desk.contacts().size(), 1);
}

TEST_F(ChatClient, TheContactIdentifierIsOnePathSegment) {
    EXPECT_FALSE(await(ChatwootClient::restorePersistedConversation(environment, "../a b?c#", "u1")));
    EXPECT_EQ(desk.http().requests().at(0).target, environment.server.contactsPath() + "/..%2Fa%20b%3Fc%23");
    open();
    for (const char* sourceId : {"", ".", ".."}) {
        EXPECT_FALSE(await(ChatwootClient::restorePersistedConversation(environment, sourceId, "u1")));
        await(live().contactDao->saveContact({.id = 1, .sourceId = sourceId}));
        await(client->sendMessage("one", "e1"));
    }
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(desk.http().requests().size(), 1);
}

TEST_F(ChatClient, HandlesEachKindOfFrameAndLogsNoneOfThem) {
    chat();
    desk.update(desk.reply("secret"), "edited");
    const int own = desk.customerSays("elsewhere");
    for (const char* frame :
         {"{", "[]", R"({"message":{"event":"message.created"}})",
          R"({"message":{"event":"message.updated","data":{"id":1}}})",
          R"({"message":{"event":"conversation.status_changed","data":{"id":777,"status":"resolved"}}})",
          R"({"message":{"event":"presence.update","data":{"users":{"1":"online"}}}})",
          R"({"message":{"event":"conversation.typing_on"}})", R"({"message":{"event":"conversation.typing_off"}})",
          R"({"type":"ping","message":17})"})
        desk.sendRawFrame(frame);
    waitFor("ping");
    EXPECT_THAT(heard, ElementsAre("received secret", "updated edited", "delivered elsewhere " + QString::number(own),
                                   "typing", "stopped", "ping"));
    EXPECT_EQ(onDisk().messagesDao->getMessages().at(1).content, "edited");
    EXPECT_EQ(logged("Chat frame ignored"), 4);
    EXPECT_EQ(logged("chatwoot unknown event: conversation.status_changed"), 1);
    EXPECT_EQ(logged(desk.contacts()[0].token) + logged("secret"), 0);

    desk.resolve();
    waitFor("resolved");
    EXPECT_FALSE(onDisk().conversationDao->getConversation());
    EXPECT_THAT(onDisk().messagesDao->getMessages(), IsEmpty());
    await(client->sendMessage("again", "e2"));
    waitFor("delivered again e2");
    EXPECT_EQ(desk.conversations().size(), 2);
}

TEST_F(ChatClient, KeepsThePushedMessagesOfTheStoredConversationOnly) {
    chat();
    const int hello = desk.conversations()[0].messages[0]["id"].toInt();
    desk.resolve();
    waitFor("resolved");
    desk.reply("late");
    desk.update(hello, "edited");
    waitFor("updated edited");
    EXPECT_THAT(heard, ElementsAre("resolved", "received late", "updated edited"));
    EXPECT_THAT(onDisk().messagesDao->getMessages(), IsEmpty());

    await(client->sendMessage("again", "e2"));
    waitFor("delivered again e2");
    desk.reply("answer");
    waitFor("received answer");
    const QList<ChatwootMessage> stored = onDisk().messagesDao->getMessages();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].conversationId, desk.conversations()[1].id);
    EXPECT_EQ(stored[1].conversationId, desk.conversations()[1].id);
}

TEST_F(ChatClient, PublishesPresenceOnOneTimerUntilDisposed) {
    chat();
    const sandbox::WebSocketPeer& peer = *desk.subscribers().at(0);
    desk.sendRawFrame(R"({"type":"confirm_subscription"})");
    waitFor("confirmed");
    clock.advance(60s);
    await(ChatwootClient::clearAllData(environment));
    clock.advance(30s);
    client->dispose();
    waitUntil([&] { return peer.closeCode().has_value(); });
    EXPECT_EQ(clock.pendingTimers(), 0);

    const auto identifier = [](const QString& token) {
        return R"("identifier":"{\"channel\":\"RoomChannel\",\"pubsub_token\":\")" + token + R"(\"}")";
    };
    const auto presence = [&](const QString& token) {
        return '{' + identifier(token) + R"(,"command":"message","data":{"action":"update_presence"}})";
    };
    const QString token = desk.contacts()[0].token;
    EXPECT_THAT(peer.received(), ElementsAre(R"({"command":"subscribe",)" + identifier(token) + '}', presence(token),
                                             presence(token), presence(token), presence(token), presence("")));
}

TEST_F(ChatClient, ADroppedCableStaysClosed) {
    chat();
    desk.dropSockets();
    await(client->sendMessage("two", "e2"));
    await(client->loadMessages());
    EXPECT_THAT(heard, ElementsAre("sent two e2", "stored 2", "loaded 2"));
    EXPECT_EQ(desk.http().webSockets().size(), 1);
    EXPECT_EQ(ChatServer(clock, "https://http.example.test", "i").cableUrl(), QUrl("wss://http.example.test/cable"));
}

TEST_F(ChatClient, ASendOutlivesItsClientSilently) {
    desk.http().setFault("POST", Helpdesk::contactsPattern, Fault::stall, 1);
    open();
    const Task<> sending = client->sendMessage("one", "e1");
    waitForHeld();
    client.reset();
    open();
    await(client->sendMessage("two", "e2"));
    waitFor("confirmed");
    desk.http().release();
    await(sending);
    EXPECT_FALSE(heard.contains("sent one e1"));
    EXPECT_THAT(desk.transcript(), ElementsAre("two", "one"));
    EXPECT_EQ(onDisk().messagesDao->getMessages().size(), 2);
    EXPECT_EQ(desk.http().webSockets().size(), 1);
}

TEST_F(ChatClient, AStopCutsOffTheSendsAndTheCableAndCallsBackNoError) {
    chat();
    const sandbox::WebSocketPeer& peer = *desk.subscribers().at(0);
    desk.holdReplies();
    desk.holdEvents();
    const Task<> sending = client->sendMessage("two", "e2");
    waitUntil([&] { return desk.transcript().contains("two"); });
    const qsizetype requests = desk.http().requests().size();

    await(environment.server.stop());
    EXPECT_EQ(desk.abandonedReplies(), 1);
    const Result<void> sent = await(attempt(sending));
    ASSERT_FALSE(sent);
    EXPECT_TRUE(errorAs<Cancelled>(sent.error()));
    waitUntil([&] { return peer.closeCode().has_value(); });
    EXPECT_FALSE(await(attempt(client->sendMessage("three", "e3"))));
    desk.releaseReplies();
    desk.releaseEvents();
    test::settleBackground();

    EXPECT_EQ(desk.http().requests().size(), requests);
    EXPECT_THAT(errors, IsEmpty());
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(onDisk().messagesDao->getMessages().size(), 1);
}

TEST_F(ChatClient, RequestsFromBeforeAClearWriteNothingBack) {
    chat();
    desk.http().setFault(Fault::stall);
    open();
    const std::array running{client->loadMessages(), client->sendMessage("late", "e2")};
    const Task<bool> restoring =
        ChatwootClient::restorePersistedConversation(environment, desk.contacts()[0].sourceId, "u1");
    waitForHeld(4);
    await(ChatwootClient::clearAllData(environment));
    desk.http().setFault(Fault::none);
    desk.http().release();
    for (const Task<>& task : running)
        await(task);
    EXPECT_FALSE(await(restoring));
    const auto store = reopenedStore();
    for (const Box* box : {&store->contacts, &store->conversations, &store->messages})
        EXPECT_TRUE(box->entries().isEmpty());
}

TEST_F(ChatClient, RequestsFromBeforeAResolutionWriteNothingBack) {
    chat();
    desk.http().setFault("*", Helpdesk::messagesPattern, Fault::stall);
    const std::array running{client->loadMessages(), client->sendMessage("late", "e2")};
    waitForHeld(2);
    desk.resolve();
    waitFor("resolved");
    desk.dropSockets();
    desk.http().release();
    for (const Task<>& task : running)
        await(task);
    EXPECT_THAT(onDisk().messagesDao->getMessages(), IsEmpty());
}

TEST_F(ChatClient, AnAcceptedMessageIsSentEvenIfItCannotBeStored) {
    const test::BlockedWrites blocked(boxPath("ChatwootMessagesBoxNames.MESSAGES"));
    open();
    await(client->sendMessage("one", "e1"));
    EXPECT_TRUE(heard.contains("sent one e1"));
    EXPECT_EQ(logged("Chat store write failed"), 1);
}

TEST_F(ChatClient, RestoresTheFirstOfTheNewestConversations) {
    const QString sourceId = desk.addCustomer().sourceId;
    const auto restoreFrom = [&](const QByteArray& list) {
        desk.http().route("GET", Helpdesk::conversationsPattern, Reply::json(list));
        return await(ChatwootClient::restorePersistedConversation(environment, sourceId, "null"));
    };
    for (const char* nothing : {"", "[]", "{}", "<html>"})
        EXPECT_FALSE(restoreFrom(nothing)) << nothing;
    EXPECT_FALSE(onDisk().contactDao->getContact());

    const auto conversation = [](int id, int inbox) {
        return QString(R"({"id":%1,"inbox_id":%2,"messages":[],"contact":{"id":1}},)").arg(id).arg(inbox).toUtf8();
    };
    EXPECT_TRUE(restoreFrom('[' + conversation(7, 1) + conversation(12, 2) + conversation(12, 3) + R"({"id":99},5])"));
    EXPECT_EQ(onDisk().conversationDao->getConversation().value().inboxId, 2);
    EXPECT_EQ(onDisk().contactDao->getContact().value().sourceId, sourceId);
}

TEST_F(ChatClient, WithoutPersistenceNothingReachesTheDisk) {
    ChatwootClient passing(environment, {.isPersistenceEnabled = false, .clientInstanceKey = "key"}, recorder(), {});
    await(passing.sendMessage("one", "e1"));
    await(passing.loadMessages());
    EXPECT_THAT(heard, testing::IsSupersetOf({"stored 1", "loaded 1"}));
    EXPECT_FALSE(QDir(test::homePath("chat")).exists());
}

} // namespace
} // namespace zz::helpdesk
