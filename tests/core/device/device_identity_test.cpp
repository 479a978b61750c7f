#include "core/crypto/crypto.h"
#include "core/device/device_identity.h"
#include "core/device/windows_dpapi.h"
#include "core/storage/auth_folder.h"
#include "platform/data_protection.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

QString idOf(const QByteArray& raw) {
    return crypto::sha256Hex(QByteArray("zz-dev-v1:" + raw));
}

struct DeviceId : testing::Test {
    /// The id that a new run computes.
    std::optional<QString> compute() const { return await(DeviceIdentity(sources).get()); }

    DeviceIdentity::Sources sources{[] { return QString(); }, &authFolder};
    const QString file = homePath("AppData/Roaming/Lumerand/auth/device.id");
    LogRecorder log;
};

TEST_F(DeviceId, ComesFromTheMachineIdAsStored) {
    writeFile(file, "ignored");
    sources.machineId = [] { return " Ab-1"; };
    EXPECT_EQ(compute(), idOf("win: Ab-1"));
}

TEST_F(DeviceId, FallsBackToAStoredRandomId) {
    writeFile(file, " \n");
    const auto id = compute();
    EXPECT_TRUE(QString(readFile(file))
                    .contains(QRegularExpression(R"(\A[\da-f]{8}-[\da-f]{4}-4[\da-f]{3}-[\da-f]{4}-[\da-f]{12}\z)")));
    EXPECT_EQ(id, idOf(readFile(file)));
    EXPECT_EQ(compute(), id);

    writeFile(file, "  kept \r\n");
    sources.machineId = []() -> QString { throw Error("denied"); };
    EXPECT_EQ(compute(), idOf("kept"));
    EXPECT_EQ(log.messages(), QStringList{"MachineGuid read failed: denied"});
}

TEST_F(DeviceId, IsOneForTheRunEvenWhenItCannotBeStored) {
    const BlockedWrites blocked(file);
    DeviceIdentity identity(sources);
    const auto first = identity.get();
    const auto id = await(identity.get());
    ASSERT_TRUE(id);
    EXPECT_EQ(await(first), id);
    EXPECT_EQ(await(identity.get()), id);
    EXPECT_TRUE(log.text().startsWith("DeviceIdentity persist failed: "));
}

TEST_F(DeviceId, AFailureGivesNoneAndIsNotKept) {
    bool broken = true;
    sources.authFolder = [&broken] { return broken ? throw Error("no folder") : authFolder(); };
    DeviceIdentity identity(sources);
    EXPECT_EQ(await(identity.get()), std::nullopt);
    EXPECT_EQ(log.messages(), QStringList{"DeviceIdentity unavailable: no folder"});
    broken = false;
    EXPECT_TRUE(await(identity.get()));
}

TEST(WindowsDpapi, OpensOnlyWhatWasProtectedWithItsEntropy) {
    const QByteArray key = crypto::randomBytes(32);
    const QByteArray blob = WindowsDpapi::protect(key).value();
    EXPECT_EQ(WindowsDpapi::unprotect(blob), key);
    EXPECT_EQ(platform::unprotectData(blob, {.entropy = "Zelphiraxum.krod.v7"}), key);
    EXPECT_THROW(platform::unprotectData(blob), platform::SystemException);
    for (const QByteArray& foreign : {platform::protectData(key), key, QByteArray()})
        EXPECT_EQ(WindowsDpapi::unprotect(foreign), std::nullopt);
}

} // namespace
} // namespace zz::test
