#include "backend_sdk/sdk_fixture.h"

namespace zz::backend {
namespace {

using sandbox::Fault;
using sandbox::Reply;

using RestClient = SdkFixture;

TEST_F(RestClient, SendsItsHeadersAndEncodesParams) {
    server.route("*", "/v1/x", Reply::json("{}"));
    client->setLocale("ru");
    await(client->call(HttpMethod::get, "/x", {{"X-SDK-Platform", "other"}},
                       {{"queries", Json::array({"a+b &", "é"})}, {"limit", 5}, {"x", nullptr}}));
    await(client->call(HttpMethod::post, "/x", {}, {{"url", "u"}, {"x", nullptr}}));
    await(client->call(HttpMethod::delete_, "/x"));

    const sandbox::Request get = server.requests()[0];
    EXPECT_EQ(get.target, "/v1/x?queries%5B%5D=a%2Bb%20%26&queries%5B%5D=%C3%A9&limit=5");
    EXPECT_EQ(get.body, "");
    for (const auto& [name, value] : sandbox::Fields{{"content-type", "application/json"},
                                                     {"x-sdk-platform", "other"},
                                                     {"x-sdk-version", "12.0.2"},
                                                     {"X-Appwrite-Response-Format", "1.5.0"},
                                                     {"X-Appwrite-Project", project},
                                                     {"X-Appwrite-Locale", "ru"},
                                                     {"Origin", "appwrite-windows://app"},
                                                     {"user-agent", "app/1.2 (Windows NT; ПК)"}})
        EXPECT_THAT(get.headerValues(name), ElementsAre(value));
    EXPECT_EQ(server.requests()[1].body, R"({"url":"u"})");
    EXPECT_EQ(server.requests()[2].method, "DELETE");
    EXPECT_EQ(server.requests()[2].body, "{}");
}

TEST_F(RestClient, GivesJsonOrText) {
    const std::pair<Reply, Json> cases[] = {
        {Reply::json(R"({"a":1})"), {{"a", 1}}},
        {Reply::json("", 204), ""},
        {Reply::html("<p>é"), "<p>é"},
        {{.headers = {{"Content-Type", "text/plain; charset=ISO-8859-1"}}, .body = "\xE9"}, "é"},
    };
    for (const auto& [reply, data] : cases) {
        server.route("GET", "/v1/x", reply);
        EXPECT_EQ(await(client->call(HttpMethod::get, "/x")).data, data);
    }
}

TEST_F(RestClient, TurnsEveryFailureIntoOneErrorAndGoesOn) {
    const std::pair<Reply, QString> replies[] = {
        {Reply::json(R"({"message":"No","code":429,"type":"t"})", 401), "AppwriteException: t, No (429)"},
        {Reply::json("{}", 401), "AppwriteException"},
        {Reply::html("<h1>", 502), "AppwriteException: , <h1> (0)"},
        {Reply::json("{secret"), "AppwriteException: , FormatException: the reply is not valid JSON (0)"},
        {Reply::json(R"({"code":"401"})", 401),
         R"(AppwriteException: , FormatException: "code" is missing or of the wrong kind (0))"},
        {Reply::redirect("https://127.0.0.9/v1/x"), "AppwriteException: , HttpException: Redirect refused (0)"},
    };
    for (const auto& [reply, text] : replies) {
        server.route("GET", "/v1/x", reply);
        EXPECT_EQ(failureOf(client->call(HttpMethod::get, "/x")), text);
    }

    const std::tuple<Fault, QString, int> faults[] = {
        {Fault::refuse, "SocketException: Connection refused", 0},
        {Fault::wrongCertificate, "HandshakeException: CERTIFICATE_VERIFY_FAILED", 0},
        {Fault::untrustedCertificate, "HandshakeException: CERTIFICATE_VERIFY_FAILED", 0},
        {Fault::cutBody, "HttpException: Connection closed while receiving data", 1},
        {Fault::drop, "SocketException: Connection reset by peer", 1},
    };
    for (const auto& [fault, message, requests] : faults) {
        server.clearRequests();
        server.setFault(fault);
        EXPECT_EQ(failureOf(client->call(HttpMethod::post, "/account")), "AppwriteException: , " + message + " (0)");
        EXPECT_EQ(server.requests().size(), requests);
    }
    server.setFault(Fault::none);
    EXPECT_EQ(await(client->call(HttpMethod::get, "/health")).data["status"], "pass");
}

TEST_F(RestClient, SendsNothingWithoutAnEndpointOrWithAnUnsafeHeader) {
    int sent = 0;
    const Client bare = createClient({.transport = [&](net::HttpRequest) {
        ++sent;
        return completed(net::HttpResponse{.status = 200});
    }});
    EXPECT_EQ(failureOf(Account(bare).createEmailPasswordSession(email, password)),
              "AppwriteException: , SocketException: No backend endpoint is set (0)");
    bare->setEndpoint("https://gateway.example.test/v1").setLocale("ru\r\nX: y");
    EXPECT_EQ(failureOf(bare->call(HttpMethod::get)), "AppwriteException: , Invalid request (0)");
    EXPECT_EQ(sent, 0);

    await(bare->setLocale("ru").call(HttpMethod::get));
    EXPECT_EQ(sent, 1);
}

TEST_F(RestClient, TriesAFailedInitialisationAgain) {
    storage->initFails = true;
    client = connect(options(), server.url("/v1"));
    EXPECT_EQ(failureOf(client->call(HttpMethod::get, "/health")), "AppwriteException: , no folder (0)");
    EXPECT_THAT(server.requests(), IsEmpty());

    storage->initFails = false;
    storage->inits = 0;
    const Task<Response> first = client->call(HttpMethod::get, "/health");
    await(client->call(HttpMethod::get, "/health"));
    await(first);
    EXPECT_EQ(storage->inits, 1);
}

TEST_F(RestClient, ACallOutlivesItsClientAndHasNoTimeLimit) {
    server.setFault(Fault::stall);
    const Task<Response> call = std::exchange(client, nullptr)->call(HttpMethod::get, "/health");
    test::waitUntil([&] { return !server.held().isEmpty(); });
    clock.advance(1h);
    server.release();
    EXPECT_EQ(await(call).data["status"], "pass");
}

TEST_F(RestClient, KeepsTheSessionForLaterClientsAndDespiteABadCookieOrDisk) {
    const QString id = signIn();
    server.route("GET", "/v1/x",
                 Reply::json("{}").withHeader("Set-Cookie", "bad name=1").withHeader("Set-Cookie", "b=2"));
    storage->unwritable = {"127.0.0.2"};
    await(client->call(HttpMethod::get, "/x"));

    EXPECT_EQ(await(Account(client).get()).id, id);
    EXPECT_TRUE(server.requests().last().header("Cookie").endsWith("; b=2"));
    EXPECT_EQ(await(Account(connect(options(), server.url("/v1"))).get()).id, id);
}

} // namespace
} // namespace zz::backend
