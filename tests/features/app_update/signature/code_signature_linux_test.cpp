#include "platform/code_signature.h"
#include "support/environment.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

TEST(CodeSignature, LinuxTrustsNoFile) {
    const QString installer =
        QStandardPaths::findExecutable("sandbox_installer", {QCoreApplication::applicationDirPath()});
    ASSERT_FALSE(installer.isEmpty());
    EXPECT_THROW(platform::verifyCodeSignature(installer), platform::SignatureRejected);
    EXPECT_THROW(platform::verifyCodeSignature(homePath("missing.exe")), platform::SignatureRejected);
}

} // namespace
} // namespace zz::test
