#include "core/crypto/crypto.h"
#include "core/device/device_identity.h"
#include "core/device/windows_dpapi.h"
#include "core/storage/auth_folder.h"
#include "core/storage/secure_storage.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QSettings>

#include <gtest/gtest.h>
#include <windows.h>

#include <wincrypt.h>

namespace zz::test {
namespace {

/// Asks the system itself, past the platform layer.
std::optional<QByteArray> systemUnprotect(QByteArray blob, QByteArray entropy) {
    DATA_BLOB input{DWORD(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB extra{DWORD(entropy.size()), reinterpret_cast<BYTE*>(entropy.data())};
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, entropy.isEmpty() ? nullptr : &extra, nullptr, nullptr, 0, &output))
        return std::nullopt;
    const QByteArray plain(reinterpret_cast<const char*>(output.pbData), output.cbData);
    LocalFree(output.pbData);
    return plain;
}

TEST(RealDpapi, TheWrapperUsesItsEntropyAndTheSecureStoreNone) {
    const QByteArray key = WindowsDpapi::protect("top secret").value();
    EXPECT_FALSE(key.contains("top secret"));
    EXPECT_EQ(systemUnprotect(key, "Zelphiraxum.krod.v7"), "top secret");
    EXPECT_EQ(systemUnprotect(key, {}), std::nullopt);

    await(SecureStorage::shared()->write("session", "top secret"));
    const QByteArray store = readFile(SecureStorage::defaultPath());
    EXPECT_FALSE(store.contains("top secret"));
    EXPECT_EQ(systemUnprotect(store, {}), R"({"session":"top secret"})");
}

TEST(RealRegistry, GivesTheDeviceId) {
    const QSettings machine(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography)", QSettings::NativeFormat);
    const QByteArray guid = machine.value("MachineGuid").toString().toUtf8();
    ASSERT_FALSE(guid.isEmpty());
    EXPECT_EQ(await(DeviceIdentity::id()), crypto::sha256Hex(QByteArray("zz-dev-v1:win:" + guid)));
    EXPECT_FALSE(QFile::exists(authFolder()));
}

} // namespace
} // namespace zz::test
