#include "net/fixture.h"
#include "net/http.h"
#include "net/web_socket.h"
#include "support/sandbox_process.h"

namespace zz::net {
namespace {

class SandboxProcess : public testing::Test {
protected:
    static QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }
    QUrl url(const QString& scheme, const QString& name, const QString& path) const {
        return scheme + "://" + name + ':' + QString::number(sandbox["echo"]["port"].get<int>()) + path;
    }

    test::ManualClock clock;
    const Json sandbox = test::sandboxProcess();
    const QString host = text(sandbox["echo"]["host"]);
    const Route route{TrustRoots::systemAnd(text(sandbox["rootCertificate"]).toUtf8()),
                      text(sandbox["echo"]["address"])};
};

TEST_F(SandboxProcess, AnswersACallOverTls) {
    HttpRequest request{.method = "POST", .url = url("https", host, "/echo"), .body = "from Windows", .route = route};
    const HttpResponse response = test::await(sendHttp(clock, request));
    EXPECT_EQ(response.body, "from Windows");
    EXPECT_EQ(response.headers.value("X-Server-Name"), host);

    request.url.setHost("other.example.test");
    EXPECT_EQ(failureOf(sendHttp(clock, request)), NetFailure::badCertificate);
}

TEST_F(SandboxProcess, EchoesOverASecureWebSocket) {
    const auto socket = test::await(openWebSocket(clock, {.url = url("wss", host, "/socket"), .route = route}));
    QString echoed;
    const Subscription listening = socket->messages().listen([&](const QString& message) { echoed = message; });
    socket->sendText("Привет");
    test::waitUntil([&] { return !echoed.isEmpty(); });
    EXPECT_EQ(echoed, "Привет");
}

} // namespace
} // namespace zz::net
