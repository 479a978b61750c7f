#include "backend_sdk/query.h"
#include "backend_sdk/sdk_fixture.h"

#include <QThread>

namespace zz::backend {
namespace {

using BackendServices = SdkFixture;

constexpr const char* guestError =
    "AppwriteException: general_unauthorized_scope, User (role: guests) missing scope (account) (401)";

QStringList idsOf(const DocumentList& list) {
    QStringList ids;
    for (const Document& document : list.documents)
        ids.append(document.id);
    return ids;
}

TEST_F(BackendServices, AnAccountIsMadeAndChanged) {
    const Account account(client);
    const QString id = ID::unique();
    EXPECT_EQ(await(account.create(id, email, password, "Аня")).name, "Аня");
    EXPECT_TRUE(failureOf(account.create("other", email, password, "")).contains("user_already_exists"));
    EXPECT_EQ(failureOf(account.get()), guestError);
    EXPECT_TRUE(failureOf(account.createEmailPasswordSession(email, "wrong")).contains("user_invalid_credentials"));
    EXPECT_TRUE(await(account.createEmailPasswordSession(email, password)).current);

    await(account.updateName("Ann"));
    await(account.updatePassword("password2", password));
    await(account.updateEmail("new@example.test", "password2"));
    const Json prefs{{"theme", "dark"}};
    await(account.updatePrefs(prefs));
    sandbox.accounts.find(id)->labels = {"premium"};
    EXPECT_EQ(await(account.getPrefs()).data, prefs);
    EXPECT_EQ(await(account.get()), (User{.id = id,
                                          .createdAt = "2026-01-01T00:00:00.000+00:00",
                                          .name = "Ann",
                                          .labels = {"premium"},
                                          .email = "new@example.test",
                                          .prefs = {prefs}}));

    await(account.createVerification("https://example.test/verify"));
    await(account.createRecovery("new@example.test", "https://example.test/reset"));
    ASSERT_EQ(sandbox.accounts.mails.size(), 2);
    EXPECT_EQ(sandbox.accounts.mails[0].kind, sandbox::Mail::Kind::verification);
    EXPECT_EQ(sandbox.accounts.mails[1].url, "https://example.test/reset");
}

TEST_F(BackendServices, SessionsAreListedAndEnded) {
    const Account account(client);
    const QString user = signIn();
    const QString phone = sandbox.accounts.addSession(user, {{"osName", "Android"}}).id;
    const QList<Session> sessions = await(account.listSessions()).sessions;
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0], await(account.getSession("current")));
    EXPECT_EQ(sessions[1].osName, "Android");
    EXPECT_FALSE(sessions[1].current);

    await(account.deleteSession(phone));
    EXPECT_EQ(await(account.listSessions()).sessions.size(), 1);
    await(account.deleteSessions());
    EXPECT_EQ(failureOf(account.get()), guestError);
    EXPECT_EQ(server.requests().last().header("Cookie"), "");
    EXPECT_EQ(storage->entries["127.0.0.2"], "{}");
}

TEST_F(BackendServices, DocumentsFollowQueriesAndRights) {
    const Databases databases(client, project);
    const QString user = signIn();
    sandbox.database.put("plans", "a", {{"on", true}, {"price", 9}});
    sandbox.database.put("plans", "b", {{"on", false}, {"price", 1}});
    sandbox.database.put("plans", "mine", {{"on", true}, {"price", 5}}, {"user:" + user});
    sandbox.database.put("plans", "theirs", {{"on", true}, {"price", 2}}, {"user:other"});

    EXPECT_THAT(idsOf(await(databases.listDocuments("plans", {Query::equal("on", true), Query::orderAsc("price")}))),
                ElementsAre("mine", "a"));
    EXPECT_THAT(server.requests().last().queryValues("queries[]"),
                ElementsAre(R"({"method":"equal","attribute":"on","values":[true]})",
                            R"({"method":"orderAsc","attribute":"price"})"));
    EXPECT_THAT(idsOf(await(databases.listDocuments("plans", {Query::orderDesc("$createdAt"), Query::limit(2)}))),
                ElementsAre("mine", "b"));
    const Document document = await(databases.getDocument("plans", "a"));
    EXPECT_EQ(document.data["price"], 9);
    EXPECT_EQ(document.data["$id"], "a");
    EXPECT_TRUE(failureOf(databases.getDocument("plans", "theirs")).contains("document_not_found"));
}

TEST_F(BackendServices, AnIdCannotChangeThePath) {
    const Databases databases(client, project);
    for (const char* id : {"", ".", ".."}) {
        EXPECT_EQ(failureOf(Account(client).deleteSession(id)), "AppwriteException: , Invalid id (0)");
        EXPECT_EQ(failureOf(databases.getDocument("c", id)), "AppwriteException: , Invalid id (0)");
        EXPECT_EQ(failureOf(Functions(client).createExecution(id)), "AppwriteException: , Invalid id (0)");
    }
    EXPECT_EQ(server.connectionCount(), 0);

    sandbox.database.put("c", "../x?y#%2F", {});
    EXPECT_EQ(await(databases.getDocument("c", "../x?y#%2F")).id, "../x?y#%2F");
    EXPECT_EQ(server.requests().last().target, "/v1/databases/zizuvidezez/collections/c/documents/..%2Fx%3Fy%23%252F");
}

TEST_F(BackendServices, AFunctionRunsForTheCaller) {
    const QString user = signIn();
    sandbox.setFunction("pay", [](const sandbox::FunctionCall& call) {
        return sandbox::FunctionResult{.body = call.userId + call.body, .statusCode = 402};
    });
    EXPECT_EQ(await(Functions(client).createExecution("pay", {.body = "!", .xasync = false})),
              (Execution{"completed", 402, user + '!', 0.25}));
    EXPECT_EQ(server.requests().last().body, R"({"body":"!","async":false})");
    await(Functions(client).createExecution("delete_account"));
    EXPECT_EQ(server.requests().last().body, "{}");
    EXPECT_EQ(sandbox.accounts.find(user), nullptr);
}

TEST_F(BackendServices, AReplyOfAnotherShapeIsAFormatError) {
    const auto answerWith = [&](const QString& member, const QJsonValue& value) {
        QJsonObject user = sandbox::User{.labels = {"a"}}.toJson();
        user.insert(member, value);
        server.route("GET", "/v1/account", sandbox::Reply::json(QJsonDocument(user).toJson()));
        return Account(client).get();
    };
    EXPECT_EQ(await(answerWith("name", QJsonValue::Undefined)).name, "null");
    EXPECT_THAT(await(answerWith("labels", QJsonValue::Undefined)).labels, IsEmpty());
    EXPECT_THROW(await(answerWith("mfa", QJsonValue::Undefined)), FormatException);
    for (const char* member : {"status", "labels", "prefs", "targets", "hashOptions"})
        EXPECT_THROW(await(answerWith(member, "text")), FormatException) << member;
    server.setFault(sandbox::Fault::html);
    EXPECT_THROW(await(Account(client).getPrefs()), FormatException);
    EXPECT_THROW(await(Account(client).deleteSessions()), FormatException);
}

TEST_F(BackendServices, ALongListIsDecodedOffTheUiThread) {
    struct Probe {
        static Probe fromMap(Json map) { return {QThread::currentThread(), DocumentList::fromMap(std::move(map))}; }
        QThread* thread;
        DocumentList list;
    };
    for (int i = 0; i < 5000; ++i)
        sandbox.database.put("servers", QString::number(i), {});
    const Probe probe =
        await(client->callFor<Probe>(HttpMethod::get, "/databases/zizuvidezez/collections/servers/documents",
                                     {{"queries", Json::array({Query::limit(5000)})}}));
    EXPECT_NE(probe.thread, QThread::currentThread());
    ASSERT_EQ(probe.list.documents.size(), 5000);
    EXPECT_EQ(probe.list.documents.last().id, "4999");
}

TEST(UniqueId, IsTheTimeThenChance) {
    test::ManualClock clock;
    clock.setWallTime(WallTime(std::chrono::seconds(0x6968d6c0) + Duration(0x2a)));
    test::FixedRandom random;
    random.value = 0.99;
    EXPECT_EQ(ID::unique(clock, random), "6968d6c00002afffffff");
}

} // namespace
} // namespace zz::backend
