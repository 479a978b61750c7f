#include "support/core/store_container.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace zz::test {

/// As a backup program would hold it: others may delete the file, and not read it.
BlockedReads::BlockedReads(const QString& path) {
    const HANDLE file =
        CreateFileW(path.toStdWString().c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    release_ = Subscription([file] { CloseHandle(file); });
}

} // namespace zz::test
