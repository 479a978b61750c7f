#include "backend_sdk/sdk_fixture.h"

namespace zz::backend {
namespace {

TEST(CookieSyntax, ReadsWhatServersSend) {
    const std::pair<const char*, QStringList> cases[] = {
        {"a=1; expires=Wed, 21-Oct-26 07:28:00 GMT; samesite=None; HTTPONLY; secure; path=/; domain=.x.test; max-age=5",
         {"a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Max-Age=5; Domain=.x.test; Path=/; Secure; HttpOnly; "
          "SameSite=None;_crt=0"}},
        {"a=1; Expires=Sun Nov  6 08:49:37 1994,b=x%3D=",
         {"a=1; Expires=Sun, 06 Nov 1994 08:49:37 GMT;_crt=0", "b=x%3D=;_crt=0"}},
        {"a=; Expires=31 Feb 2026 00:00:00; Max-Age=soon; Path=x; _crt=9", {"a=;_crt=0"}},
        {"a=1; Max-Age=0x10,b=1; Max-Age=+5,c=1; Max-Age=-1,d=1; Max-Age=-",
         {"a=1;_crt=0", "b=1;_crt=0", "c=1; Max-Age=-1;_crt=0", "d=1;_crt=0"}},
        {"novalue,=1,a b=1,a=x\ry,a=é,ok=\"1\"", {"ok=\"1\";_crt=0"}},
        {"", {}},
    };
    for (const auto& [header, expected] : cases) {
        QStringList stored;
        for (const Cookie& cookie : parseSetCookieHeader(header))
            stored.append(cookie.toStored());
        EXPECT_EQ(stored, expected) << header;
    }
}

struct Jar : testing::Test {
    void save(const char* url, const char* header) {
        await(jar->saveFromResponse(QUrl(url), parseSetCookieHeader(header)));
    }
    QString sent(const char* url) { return cookieHeader(await(jar->loadForRequest(QUrl(url)))); }
    void restart() { jar.emplace(clock, storage); }

    test::ManualClock clock;
    std::shared_ptr<FlakyStorage> storage = std::make_shared<FlakyStorage>();
    std::optional<CookieJar> jar{std::in_place, clock, storage};
};

TEST_F(Jar, StoresItsEntriesAndMatchesHostPathAndScheme) {
    save("https://a.x.test:8443", "z=1,p=2; Path=/v1,s=3; Secure,d=4; Domain=.X.test");
    EXPECT_EQ(storage->entries[".index"], R"(["a.x.test"])");
    EXPECT_EQ(storage->entries["a.x.test"], R"({"/":{"z":"z=1;_crt=1768478400","s":"s=3; Secure;_crt=1768478400"},)"
                                            R"("/v1":{"p":"p=2; Path=/v1;_crt=1768478400"}})");
    EXPECT_EQ(storage->entries[".domains"], R"({"x.test":{"/":{"d":"d=4; Domain=.X.test;_crt=1768478400"}}})");

    restart();
    EXPECT_EQ(sent("wss://a.x.test/v1/realtime"), "p=2; z=1; s=3; d=4");
    EXPECT_EQ(sent("http://a.x.test/v10"), "z=1; d=4");
    EXPECT_EQ(sent("https://b.x.test"), "d=4");
    EXPECT_EQ(sent("https://evilx.test"), "");
}

TEST_F(Jar, CookiesExpireAcrossRuns) {
    save("https://a.test", "age=1; Max-Age=10,date=2; Expires=Thu, 15 Jan 2026 12:00:20 GMT,ever=3");
    clock.advance(9s);
    restart();
    EXPECT_EQ(sent("https://a.test"), "age=1; date=2; ever=3");
    clock.advance(1s);
    EXPECT_EQ(sent("https://a.test"), "date=2; ever=3");
    clock.advance(10s);
    save("https://a.test", "ever=4");
    EXPECT_EQ(storage->entries["a.test"], R"({"/":{"ever":"ever=4;_crt=1768478420"}})");
}

TEST_F(Jar, DeletesADamagedEntryAndIgnoresAnUnlistedOne) {
    storage->entries = {{".index", R"(["a.test",1])"},
                        {".domains", "[1"},
                        {"a.test", R"({"/":{"a":5}})"},
                        {"b.test", R"({"/":{"b":"b=1;_crt=1"}})"}};
    EXPECT_EQ(sent("https://a.test"), "");
    EXPECT_EQ(sent("https://b.test"), "");
    EXPECT_THAT(storage->entries.keys(), ElementsAre(".index", "b.test"));
}

TEST_F(Jar, KeepsHostsThatOthersAddedToTheIndex) {
    sent("https://a.test");
    storage->entries[".index"] = R"(["b.test"])";
    save("https://a.test", "a=1");
    EXPECT_EQ(storage->entries[".index"], R"(["b.test","a.test"])");
}

TEST_F(Jar, RemovesTheSessionFromEveryHost) {
    save("https://a.test", "a_session_p=1,a_session_p_legacy=1,keep=2,a_session_d=1; Domain=a.test");
    storage->entries["b.test"] = storage->entries["c.test"] = storage->entries["a.test"];
    storage->entries[".index"] = R"(["a.test","b.test","c.test"])";
    // As a kill between the entry and the index leaves it.
    storage->entries["d.test"] = storage->entries["a.test"];
    storage->unwritable = {"a.test"};

    EXPECT_THROW(await(jar->removeSessionCookies()), Error);
    EXPECT_EQ(sent("https://a.test"), "keep=2");
    EXPECT_FALSE(storage->entries["c.test"].contains("a_session_"));
    EXPECT_EQ(storage->entries["d.test"], R"({"/":{"keep":"keep=2;_crt=1768478400"}})");

    storage->unwritable = {};
    await(jar->removeSessionCookies());
    restart();
    for (const char* url : {"https://a.test", "https://b.test", "https://c.test"})
        EXPECT_EQ(sent(url), "keep=2") << url;
}

} // namespace
} // namespace zz::backend
