#include "base/json.h"
#include "core/appwrite/sealed_http_client.h"
#include "sandbox/service/gateway.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::Reply;

class Sealed : public testing::Test {
protected:
    Task<net::HttpResponse> send(const net::HttpRequest& request = {.url = QUrl("https://inner.test/v1/account")}) {
        return SealedHttpClient(clock, server.url("/e"), SealedSession::parseServerKey(gateway.publicKeyText()))
            .send(request);
    }
    static QString failureOf(Task<net::HttpResponse> call) {
        const auto outcome = await(attempt(std::move(call)));
        return outcome ? "no failure" : errorText(outcome.error()).remove("ClientException: ");
    }

    ManualClock clock;
    sandbox::CertificateAuthority authority;
    net::SystemRootsOverride roots{authority.rootPem()};
    sandbox::HttpServer server{{.authority = &authority}};
    sandbox::Gateway gateway{server,
                             [](const auto&) { return Reply::json("{}", 201).withHeader("Set-Cookie", "a=1"); }};
};

TEST_F(Sealed, CarriesARequestAndItsAnswerUnderFreshKeys) {
    const net::HttpResponse response = await(send({.method = "POST",
                                                   .url = QUrl("https://inner.test/v1/a%2Fb?q=1%2B1"),
                                                   .headers = {{"cookie", "secret"}},
                                                   .body = "password"}));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "{}");
    EXPECT_EQ(std::ranges::count(response.headers, net::Headers::Field{"set-cookie", "a=1"}), 1);
    EXPECT_EQ(gateway.opened().last(),
              R"({"m":"POST","p":"/v1/a%2Fb?q=1%2B1","h":{"cookie":"secret"},"b":"cGFzc3dvcmQ=","t":1768478400})");
    EXPECT_EQ(server.requests().last().header("cookie"), "");

    await(send());
    EXPECT_EQ(gateway.opened().last(), R"({"m":"GET","p":"/v1/account","h":{},"b":"","t":1768478400})");
    EXPECT_NE(server.requests()[0].body.left(67), server.requests()[1].body.left(67));
}

TEST_F(Sealed, RejectsEveryEnvelopeButItsOwnAnswer) {
    QByteArray earlier;
    gateway.alterEnvelope = [&](QByteArray envelope) { return earlier = envelope; };
    await(send());
    const auto flip = [](int at) { return [at](QByteArray envelope) { return envelope[at] ^= 1, envelope; }; };
    const std::pair<std::function<QByteArray(QByteArray)>, QString> cases[] = {
        {[](QByteArray envelope) { return envelope.left(94); }, "ответ короче минимального конверта"},
        {flip(0), "чужая метка или версия конверта"},
        {flip(1), "чужая метка или версия конверта"},
        {[&](QByteArray) { return earlier; }, "ответ от другой сессии"},
        {flip(70), "ответ не прошёл проверку целостности"},
        {flip(80), "ответ не прошёл проверку целостности"},
        {[&](QByteArray) { return server.requests().last().body; }, "ответ не прошёл проверку целостности"},
    };
    for (const auto& [alter, reason] : cases) {
        gateway.alterEnvelope = alter;
        EXPECT_EQ(failureOf(send()), "ответ шлюза отвергнут: " + reason);
    }
}

TEST_F(Sealed, ReadsTheReplyObjectStrictly) {
    for (const char* reply : {"", "[]", "{\"b\":\"\xff\"}", R"({"s":"200"})", R"({"h":[]})", R"({"b":"*"})"}) {
        gateway.alterReply = [=](QByteArray) { return reply; };
        EXPECT_EQ(failureOf(send()), "ответ шлюза не разобран") << reply;
    }
    gateway.alterReply = [](QByteArray) { return R"({"h":{"X-Count":5}})"; };
    const net::HttpResponse response = await(send());
    EXPECT_EQ(response.status, 502);
    EXPECT_EQ(response.headers, (net::Headers{{"x-count", "5"}}));
}

TEST_F(Sealed, TellsARefusalFromSilence) {
    EXPECT_EQ(failureOf(send({.url = QUrl("https://inner.test/"), .headers = {{"a", "b\r\nc: d"}}})),
              "Invalid request");
    server.setFault(Fault::untrustedCertificate);
    EXPECT_EQ(failureOf(send()), "шлюз недоступен");
    EXPECT_THAT(server.requests(), testing::IsEmpty());

    server.setFault(Fault::stall);
    const auto stalled = send();
    waitUntil([&] { return !server.held().isEmpty(); });
    clock.advance(20s);
    EXPECT_EQ(failureOf(stalled), "шлюз недоступен");

    server.setFault(Fault::none);
    gateway.now = [] { return 0; };
    EXPECT_EQ(failureOf(send()), "шлюз отклонил запрос (403); проверьте время на устройстве");
}

TEST(ServerKey, MustBeAPointOnTheCurve) {
    const QByteArray point = sandbox::GatewayKey().publicPoint();
    EXPECT_EQ(SealedSession::parseServerKey(" " + point.toBase64().insert(40, "\r\n") + "\n").point(), point);

    const std::pair<QByteArray, std::string> cases[] = {
        {point.toBase64().mid(1), "ключ сервера не в base64: "},
        {point.left(33).toBase64(), "ключ сервера должен быть 65 байт, получено 33"},
        {QByteArray(65, 0).toBase64(), "ключ сервера не разобран"},
        {(point.left(33) + point.mid(1, 32)).toBase64(), "ключ сервера не лежит на кривой"},
    };
    for (const auto& [text, reason] : cases) {
        EXPECT_THAT([&] { SealedSession::parseServerKey(text); },
                    testing::ThrowsMessage<SealedEnvelopeException>(testing::HasSubstr(reason)));
    }
}

} // namespace
} // namespace zz::test
