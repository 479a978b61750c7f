/// A client and the stand-in backend, joined by real TLS.
#pragma once

#include "backend_sdk/services.h"
#include "sandbox/backend/backend.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::backend {

using test::await;
using testing::ElementsAre;
using testing::IsEmpty;

/// A storage that can be made to fail.
struct FlakyStorage : MemoryCookieStorage {
    Task<> init() override {
        ++inits;
        return initFails ? failed(Error("no folder")) : completed();
    }
    Task<> write(QString key, QString value) override {
        return unwritable.contains(key) ? failed(Error("disk full")) : MemoryCookieStorage::write(key, value);
    }

    int inits = 0;
    bool initFails = false;
    QStringList unwritable;
};

struct SdkFixture : testing::Test {
    static constexpr const char* project = "zizuvidezez";
    static constexpr const char* email = "ann@example.test";
    static constexpr const char* password = "пароль+&= 1";

    ClientOptions options() {
        return {.clock = &clock,
                .cookieStorage = storage,
                .route = {.roots = net::TrustRoots::only(authority.rootPem())},
                .packageName = "app",
                .appVersion = "1.2",
                .computerName = "ПК"};
    }

    static Client connect(const ClientOptions& options, const QString& endpoint) {
        const Client made = createClient(options);
        made->setEndpoint(endpoint).setProject(project);
        return made;
    }

    /// Gives the user's id.
    QString signIn() {
        const QString id = sandbox.accounts.add({.email = email, .password = password}).id;
        await(Account(client).createEmailPasswordSession(email, password));
        return id;
    }

    /// The text form of the task's error.
    template <class T> static QString failureOf(Task<T> task) {
        test::waitUntil([&] { return task.isDone(); });
        return errorText(task.error());
    }

    test::ManualClock clock;
    sandbox::CertificateAuthority authority;
    sandbox::Backend sandbox;
    sandbox::HttpServer& server = sandbox.addEndpoint({.address = "127.0.0.2", .authority = &authority});
    std::shared_ptr<FlakyStorage> storage = std::make_shared<FlakyStorage>();
    Client client = connect(options(), server.url("/v1"));
};

} // namespace zz::backend
