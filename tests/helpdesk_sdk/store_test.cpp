#include "helpdesk_sdk/model/json_fields.h"
#include "helpdesk_sdk/store/record_layouts.h"
#include "sdk_fixture.h"
#include "support/core/store_container.h"

namespace zz::helpdesk {
namespace {

using test::await;
using ChatStore = SdkFixture;

const ChatwootContact ann{.id = 1, .sourceId = "source-ann", .pubsubToken = "token-ann", .name = "Ann"};
const ChatwootMessage earlier{.id = 9, .content = "one", .contentAttributes = {{"k", 1.5}}, .createdAt = "2026-01-01"};
const ChatwootMessage later{.id = 3,
                            .messageType = 1,
                            .createdAt = "2026-01-02",
                            .attachments = Json::array({Json{{"data_url", "u"}}}),
                            .sender = ChatwootEventMessageUser{.id = 4, .name = "Olivia"}};
/// The files under `folder` that this process holds open, where the system can tell.
QStringList openFilesUnder(const QString& folder) {
    QStringList open;
#ifdef Q_OS_LINUX
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty())
        return open;
    const QString root = canonical + '/';
    const QDir handles("/proc/self/fd");
    for (const QString& handle : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (const QString target = QFile::symLinkTarget(handles.filePath(handle)); target.startsWith(root))
            open.append(target);
    }
#else
    Q_UNUSED(folder)
#endif
    return open;
}

const ChatwootConversation talk{.id = 42, .inboxId = 1, .messages = {earlier}, .contact = ann};

TEST_F(ChatStore, KeepsEachInstanceApartAcrossRuns) {
    const ChatwootUser user{.identifier = "u1", .email = "ann@example.test"};
    LocalStorage first(environment.store, "first");
    LocalStorage second(environment.store, "second");
    await(first.contactDao->saveContact(ann));
    await(first.conversationDao->saveConversation(talk));
    await(first.userDao->saveUser(user));
    await(first.messagesDao->saveAllMessages({earlier, later, {.id = 5}}));
    await(second.messagesDao->saveMessage({.id = 5}));
    EXPECT_EQ(second.messagesDao->getMessages().size(), 1);
    await(second.messagesDao->clear());
    await(second.conversationDao->deleteConversation());
    // Read, then stored again under its id with more messages: it reads as stored.
    EXPECT_EQ(first.conversationDao->getConversation(), talk);
    ChatwootConversation grown = talk;
    grown.messages.append(later);
    await(first.conversationDao->saveConversation(grown));
    EXPECT_EQ(first.conversationDao->getConversation(), grown);

    LocalStorage again(reopenedStore(), "first");
    EXPECT_EQ(again.contactDao->getContact(), ann);
    EXPECT_EQ(again.conversationDao->getConversation(), grown);
    EXPECT_EQ(again.userDao->getUser(), user);
    EXPECT_EQ(again.messagesDao->getMessages(), (QList{later, earlier}));
    EXPECT_FALSE(second.contactDao->getContact() || second.conversationDao->getConversation() ||
                 second.userDao->getUser());

    await(first.conversationDao->deleteConversation());
    EXPECT_TRUE(reopenedStore()->conversations.entries().isEmpty());
    await(second.clearAll());
    const LocalStorage cleared(reopenedStore(), "first");
    EXPECT_FALSE(cleared.contactDao->getContact() || cleared.userDao->getUser());
    EXPECT_TRUE(cleared.messagesDao->getMessages().isEmpty());
}

TEST_F(ChatStore, ARecordWithoutItsKeyWritesNothing) {
    const LocalStorage storage(environment.store, "key");
    EXPECT_THROW(await(storage.userDao->saveUser({.name = "Ann"})), Error);
    EXPECT_THROW(await(storage.contactDao->saveContact({.id = 1})), Error);
    await(storage.conversationDao->deleteConversation());
    test::settleBackground();
    EXPECT_FALSE(QDir(test::homePath("chat")).exists());
}

TEST_F(ChatStore, TheFileIsProtectedCborOfNumberedFieldsAndIsNotHeldOpen) {
    await(LocalStorage(environment.store, "key").contactDao->saveContact(ann));
    const QByteArray plain =
        WindowsDpapi::unprotect(test::readFile(boxPath("ChatwootContactBoxNames.CONTACTS"))).value();
    EXPECT_EQ(dumpJson(Json::from_cbor(plain.begin(), plain.end())),
              R"([["source-ann",[0,5,0,1,1,"source-ann",2,"token-ann",3,"Ann",4,null]]])");
    test::settleBackground();
    EXPECT_THAT(openFilesUnder(test::homePath("chat")), testing::IsEmpty()) << "after a write";
    EXPECT_FALSE(reopenedStore()->contacts.entries().isEmpty());
    EXPECT_THAT(openFilesUnder(test::homePath("chat")), testing::IsEmpty()) << "after a load";
    // Windows refuses to remove a file that is open.
    EXPECT_TRUE(QDir(test::homePath("chat")).removeRecursively());
    EXPECT_TRUE(reopenedStore()->contacts.entries().isEmpty());
}

TEST_F(ChatStore, ReadsNewerLayoutsAndRefusesBrokenOnes) {
    EXPECT_EQ(ChatwootContactAdapter::read(*parseJson(R"([0,2,77,"new",0,8])")), ChatwootContact{.id = 8});
    for (const char* stored : {"[0,2,0,8]", R"([0,1,0,"8"])", "[0,0]", "[1,1,0,8]", "[0,-1]", "7"})
        EXPECT_THROW(ChatwootContactAdapter::read(*parseJson(stored)), FormatException) << stored;
}

TEST_F(ChatStore, ADamagedFileIsLoggedAndStartsEmpty) {
    const QString path = boxPath("ChatwootContactBoxNames.CONTACTS");
    const auto sealed = [](const QByteArray& plain) { return WindowsDpapi::protect(plain).value(); };
    for (const QByteArray& content :
         {QByteArray("junk"), QByteArray(), sealed("\x83\x01"), sealed("\x81\x01"), sealed(QByteArray(200'000, '\x81')),
          sealed("\x9b\x7f\xff\xff\xff\xff\xff\xff\xff")}) {
        test::writeFile(path, content);
        log->clear();
        await(LocalStorage(reopenedStore(), "key").contactDao->saveContact(ann));
        EXPECT_EQ(LocalStorage(reopenedStore(), "key").contactDao->getContact(), ann);
        EXPECT_EQ(logged("is damaged"), 1);
    }
}

TEST_F(ChatStore, AFailedWriteOrReadLeavesTheFileAsItWas) {
    const QString path = boxPath("ChatwootMessagesBoxNames.MESSAGES");
    const LocalStorage storage(environment.store, "key");
    await(storage.messagesDao->saveMessage(earlier));
    {
        const test::BlockedWrites blocked(path);
        EXPECT_THROW(await(storage.messagesDao->saveMessage(later)), Error);
        test::settleBackground();
    }
    // What a kill in the middle of a write leaves behind.
    test::writeFile(path + ".tmp", "half");
    const auto store = std::make_shared<BoxStore>(test::homePath("chat"), BoxProtection{{}, WindowsDpapi::unprotect});
    {
        const test::BlockedReads blocked(path);
        EXPECT_THROW(await(LocalStorage::openDB(store)), Error);
    }
    await(LocalStorage::openDB(store));
    EXPECT_EQ(LocalStorage(store, "key").messagesDao->getMessages(), QList{earlier});
}

} // namespace
} // namespace zz::helpdesk
