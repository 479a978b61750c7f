#include "core/appwrite/secure_auth_storage.h"
#include "support/backend/backend_installs.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

TEST(ProtectedAuthStorage, NoFileHoldsTheMasterKeyAndItsFileAloneOpensTheEntries) {
    const BackendInstalls installs;
    const auto store = SecureStorage::shared();
    await(SecureAuthStorage::install());
    await(SecureAuthStorage::installedStorage->write("host", "session-secret"));
    const QByteArray keyText = await(store->read("auth_master_key_v1")).value().toLatin1();

    int files = 0;
    for (QDirIterator file(homePath(), QDir::Files, QDirIterator::Subdirectories); file.hasNext(); ++files) {
        const QByteArray content = readFile(file.next());
        for (const QByteArray& secret : QByteArrayList{keyText, QByteArray::fromBase64(keyText), "session-secret"})
            EXPECT_FALSE(content.contains(secret)) << file.fileName().toStdString();
    }
    EXPECT_GE(files, 3);

    await(store->deleteAll());
    BackendInstalls::forget();
    await(SecureAuthStorage::install());
    EXPECT_EQ(await(SecureAuthStorage::installedStorage->read("host")), "session-secret");
}

} // namespace
} // namespace zz::test
