#include "async/timing.h"
#include "core/appwrite/account_preferences.h"
#include "core/appwrite/account_probe.h"
#include "core/appwrite/appwrite_error_text.h"
#include "core/appwrite/sealed_http_client.h"
#include "support/backend/backend_container.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using Outcome = PreferencesUpdate::Outcome;

class Probe : public testing::Test {
protected:
    Probe() {
        app.connect();
        app.service.backend.clearRequests();
    }
    Task<AccountSnapshot> get(Duration maxAge) { return probe->get(maxAge, "test"); }
    qsizetype calls() const { return app.service.backend.requests("GET", "/v1/account").size(); }
    Task<AccountSnapshot> stalledProbe() {
        app.server().setFault("GET", "/v1/account", Fault::stall, 1);
        const auto snapshot = get(0s);
        waitUntil([server = &app.server()] { return !server->held().isEmpty(); });
        return snapshot;
    }

    BackendContainer app;
    std::shared_ptr<AccountProbe> probe = app.read(accountProbeProvider);
};

TEST_F(Probe, SharesOneCallAndKeepsItsAnswerWhileFresh) {
    const auto first = get(0s);
    EXPECT_TRUE(await(get(0s)).guest);
    EXPECT_TRUE(await(first).guest);
    app.clock.advance(299s);
    EXPECT_TRUE(await(get(5min)).guest);
    EXPECT_EQ(calls(), 1);

    app.clock.advance(1s);
    await(get(5min));
    EXPECT_EQ(calls(), 2);
    app.clock.setWallTime(app.clock.wallTime() - 1s);
    await(get(5min));
    EXPECT_EQ(calls(), 3);
}

TEST_F(Probe, SilenceIsNeitherAGuestNorKept) {
    const auto silent = stalledProbe();
    app.clock.advance(15s);
    EXPECT_TRUE(errorAs<TimeoutException>(await(silent).error));
    EXPECT_FALSE(await(silent).guest);
    EXPECT_TRUE(await(get(1h)).guest);
}

TEST_F(Probe, OneBegunBeforeASignInCannotSignTheUserOut) {
    const auto stale = stalledProbe();
    const backend::User user = app.signIn();
    probe->invalidate();
    EXPECT_EQ(await(get(1h)).user, user);

    app.server().release();
    EXPECT_TRUE(await(stale).guest);
    EXPECT_EQ(await(get(1h)).user, user);
}

TEST(AccountPreferences, OverlappingUpdatesLoseNothingAndASilentOneBlocksNobody) {
    BackendContainer app;
    const QString userId = app.signIn().id;
    const auto set = [&](const char* key) {
        return app.read(accountPreferencesProvider)->update([key](Json preferences) {
            const bool isNew = !preferences.contains(key);
            preferences[key] = true;
            return completed(isNew ? std::optional(preferences) : std::nullopt);
        });
    };
    sandbox::HttpServer& server = app.server();
    server.setFault("GET", "/v1/account/prefs", Fault::stall, 1);
    const Task<PreferencesUpdate> updates[] = {set("lost"), set("a"), set("b"), set("a")};
    waitUntil([&] { return !server.held().isEmpty(); });
    app.clock.advance(30s);
    EXPECT_EQ(await(updates[0]).outcome, Outcome::readFailed);
    EXPECT_EQ(await(updates[2]).outcome, Outcome::written);
    EXPECT_EQ(await(updates[3]).outcome, Outcome::unchanged);
    EXPECT_EQ(app.service.backend.accounts.find(userId)->prefs.keys(), (QStringList{"a", "b"}));

    app.service.backend.failWith("PATCH", "/v1/account/prefs", {});
    EXPECT_EQ(await(set("c")).outcome, Outcome::writeFailed);
}

TEST(AppwriteErrorText, TheFirstMatchWins) {
    const Translations t;
    const auto refusal = [](std::optional<int> code, const QString& type = {}, const QString& message = "no") {
        return std::make_exception_ptr(backend::AppwriteException(message, code, type));
    };
    const std::pair<ErrorPtr, QString> cases[] = {
        {refusal(401, "user_invalid_credentials", "Connection Reset"), t.errors.secureConnection()},
        {refusal({}, {}, ClientException("шлюз недоступен").toString()), t.errors.secureConnection()},
        {refusal(401, "user_invalid_credentials"), t.errors.invalidCredentials()},
        {refusal(409, "user_target_already_exists"), t.errors.emailInUse()},
        {refusal(403), t.errors.sessionExpired()},
        {refusal(429), t.errors.tooManyRequests()},
        {refusal(500), t.errors.serverUnavailable()},
        {refusal(400), t.errors.invalidRequest()},
        {refusal(399), t.errors.generic()},
        {refusal({}), t.errors.generic()},
        {std::make_exception_ptr(TimeoutException(1s)), t.errors.secureConnection()},
        {std::make_exception_ptr(Error("No route to host")), t.errors.secureConnection()},
        {std::make_exception_ptr(backend::FormatException("mfa")), t.errors.generic()},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(appwriteErrorText(error, t), text) << errorText(error).toStdString();
}

} // namespace
} // namespace zz::test
