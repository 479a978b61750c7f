#include "core/appwrite/appwrite_providers.h"
#include "sandbox/seams/service_seams.h"
#include "support/core/store_container.h"
#include "support/sandbox_process.h"
#include "support/waiting.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

TEST(SandboxProcess, ServesTheBackendToAWindowsProgram) {
    const auto access =
        sandbox::ServiceAccess::fromJson(QJsonDocument::fromJson(dumpJson(sandboxProcess().at("service"))).object());
    const sandbox::ServiceSeams seams(access);
    StoreContainer app(access.settings);
    const backend::Account account(await(app.future(appwriteClientProvider)));
    await(account.create("wine", "wine@example.test", "correct-horse-7", "Wine"));
    await(account.createEmailPasswordSession("wine@example.test", "correct-horse-7"));
    EXPECT_EQ(await(account.get()).name, "Wine");
}

} // namespace
} // namespace zz::test
