#include "core/crypto/crypto.h"
#include "features/connection/data/wg_enrollment.h"
#include "sandbox/backend/backend.h"
#include "support/core/log_recorder.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using sandbox::FunctionResult;

constexpr char savedKey[] = "wg-enroll-v1:a";
constexpr char pendingKey[] = "wg-enroll-pending-v1:a";

struct Storage : backend::MemoryCookieStorage {
    Task<> write(QString key, QString value) override {
        return key == refusedKey ? failed(Error("disk full")) : MemoryCookieStorage::write(key, value);
    }
    QString refusedKey;
};

class Enrollment : public testing::Test {
protected:
    Enrollment() {
        client->setEndpoint(server.url("/v1")).setProject(sandbox::BackendOptions().projectId);
        restart(storage);
    }

    void restart(std::shared_ptr<backend::CookieStorage> kept) {
        enrollment = std::make_unique<WgEnrollment>(clock, [this] { return completed(client); }, std::move(kept));
    }
    void answer(FunctionResult result) {
        backend.setFunction("wg_enroll", [result](const sandbox::FunctionCall&) { return result; });
    }
    QStringList sentKeys() const {
        QStringList keys;
        for (const sandbox::FunctionCall& call : backend.functionCalls("wg_enroll"))
            keys.append(call.json()["publicKey"].toString());
        return keys;
    }
    void stall() { server.setFault("POST", "/v1/functions/wg_enroll/executions", sandbox::Fault::stall); }
    void waitForRequests(int count) {
        waitUntil([&] { return server.requests().size() == count; });
    }

    LogRecorder log;
    ManualClock clock;
    sandbox::Backend backend;
    sandbox::HttpServer& server = backend.addEndpoint();
    backend::Client client = backend::createClient({.clock = &clock});
    std::shared_ptr<Storage> storage = std::make_shared<Storage>();
    std::unique_ptr<WgEnrollment> enrollment;
};

TEST_F(Enrollment, OneRequestServesAllCallersAndEveryLaterRun) {
    const Task<> warmUp = enrollment->warmUp({"a", ""});
    await(enrollment->prepare({"", "a"}));
    await(warmUp);
    const WgCredentials issued = enrollment->credentials("a").value();

    const QByteArray publicKey = crypto::x25519PublicKey(QByteArray::fromBase64(issued.privateKey.toLatin1()));
    EXPECT_EQ(backend.functionCalls("wg_enroll").at(0).body,
              R"({"nodeId":"a","publicKey":")" + publicKey.toBase64() + "\"}");
    EXPECT_EQ(issued.address, "10.66.0.2/32");
    EXPECT_EQ(storage->entries.value(pendingKey, "absent"), "");
    EXPECT_FALSE(log.contains(issued.privateKey));

    restart(storage);
    await(enrollment->prepare({"a"}));
    EXPECT_EQ(enrollment->credentials("a"), issued);
    EXPECT_EQ(sentKeys().size(), 1);
}

TEST_F(Enrollment, OnlyAFailureThatMayPassIsTriedOnceMoreWithTheSameKey) {
    const std::pair<FunctionResult, bool> cases[] = {
        {{R"({"error":"no"})", 403}, false}, {{R"({"error":{"why":1},"address":"x"})", 404}, false},
        {{R"({"address":""})"}, false},      {{"[]"}, false},
        {{R"({"error":"no"})", 500}, true},  {{"not json"}, true},
        {{"{}", 200, "failed"}, true},
    };
    int requests = 0;
    for (const auto& [result, retried] : cases) {
        answer(result);
        log.clear();
        const Task<> preparing = enrollment->prepare({"a"});
        waitUntil([&] { return preparing.isDone() || log.contains("вторая попытка тем же ключом"); });
        clock.advance(1500ms);
        await(preparing);
        requests += retried ? 2 : 1;
        EXPECT_EQ(sentKeys().size(), requests) << qPrintable(result.body);
        EXPECT_EQ(enrollment->credentials("a"), std::nullopt);
    }
    EXPECT_EQ(sentKeys().count(sentKeys().first()), requests);
}

TEST_F(Enrollment, AConnectKeepsToItsBudget) {
    stall();
    const Task<> preparing = enrollment->prepare({"a", "b", "c"});
    waitForRequests(1);
    clock.advance(21500ms);
    waitForRequests(2);
    clock.advance(8s);
    waitForRequests(3);
    clock.advance(20s);

    await(preparing);
    EXPECT_TRUE(log.contains("«b» — на повтор времени не осталось"));
    EXPECT_TRUE(log.contains("время подготовки вышло, «c» — без ключа"));

    server.release();
    waitUntil([&] { return client.use_count() == 1; });
    EXPECT_EQ(enrollment->credentials("a"), std::nullopt) << "a late answer is dropped";
}

TEST_F(Enrollment, AFailedWarmUpRestsForFiveMinutes) {
    answer({R"({"error":"no"})", 401});
    await(enrollment->warmUp({"a"}));
    clock.advance(5min - 1us);
    await(enrollment->warmUp({"a"}));
    EXPECT_EQ(sentKeys().size(), 1);
    clock.advance(1us);
    await(enrollment->warmUp({"a"}));
    await(enrollment->prepare({"a"}));
    EXPECT_EQ(sentKeys().size(), 3);
}

TEST_F(Enrollment, TheKeySurvivesCredentialsThatCouldNotBeSaved) {
    storage->refusedKey = savedKey;
    await(enrollment->prepare({"a"}));
    const WgCredentials issued = enrollment->credentials("a").value();

    restart(storage);
    await(enrollment->prepare({"a"}));
    EXPECT_EQ(enrollment->credentials("a"), issued);
    EXPECT_TRUE(log.contains("доигрываю прошлую выдачу"));
}

TEST_F(Enrollment, BrokenOrMissingStorageStillEnrolsAndQuotesNoKey) {
    storage->entries = {{savedKey, R"({"private_key":"SECRET)"}, {pendingKey, R"({"private_key":"SECRET)"}};
    await(enrollment->prepare({"a"}));
    EXPECT_TRUE(enrollment->credentials("a"));
    EXPECT_TRUE(log.contains("запись «a» не читается: FormatException"));
    EXPECT_FALSE(log.contains("SECRET"));

    restart(nullptr);
    await(enrollment->prepare({"a"}));
    EXPECT_TRUE(enrollment->credentials("a"));
    EXPECT_TRUE(log.contains("хранилище недоступно, ключ «a» не сохранён"));
}

} // namespace
} // namespace zz::test
