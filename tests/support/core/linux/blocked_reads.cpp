#include "platform/files.h"
#include "support/core/store_container.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zz::test {

/// Permissions do not bind root, so a link to itself takes the file's place. Unlike a lock it can be deleted or
/// replaced, which would have destroyed the file.
BlockedReads::BlockedReads(const QString& path) {
    const QString aside = path + ".aside";
    platform::replaceFile(path, aside);
    EXPECT_TRUE(QFile::link(path, path));
    release_ = Subscription([path, aside] {
        EXPECT_TRUE(std::filesystem::is_symlink(path.toStdString())) << "the unreadable file was deleted or replaced";
        platform::replaceFile(aside, path);
    });
}

} // namespace zz::test
