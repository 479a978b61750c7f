#include "platform/command_line.h"
#include "platform/files.h"
#include "support/environment.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <vector>

namespace zz::platform {
namespace {

using test::homePath;

std::wstring nativeOf(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

/// The layout of a mount point's reparse data, which the user-mode headers leave out.
struct MountPointHeader {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
};

bool makeJunction(const QString& link, const QString& target) {
    if (!CreateDirectoryW(nativeOf(link).c_str(), nullptr))
        return false;
    const HANDLE folder = CreateFileW(nativeOf(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    const auto closeFolder = qScopeGuard([folder] { CloseHandle(folder); });
    const std::wstring substitute = L"\\??\\" + nativeOf(target);
    const std::wstring print = nativeOf(target);
    const auto substituteBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const auto printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    const WORD pathBytes = substituteBytes + sizeof(wchar_t) + printBytes + sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(MountPointHeader) + pathBytes);
    MountPointHeader header{IO_REPARSE_TAG_MOUNT_POINT,
                            static_cast<WORD>(pathBytes + 4 * sizeof(WORD)),
                            0,
                            0,
                            substituteBytes,
                            static_cast<WORD>(substituteBytes + sizeof(wchar_t)),
                            printBytes};
    std::memcpy(buffer.data(), &header, sizeof header);
    std::memcpy(buffer.data() + sizeof header, substitute.data(), substituteBytes);
    std::memcpy(buffer.data() + sizeof header + header.printOffset, print.data(), printBytes);
    DWORD returned = 0;
    return DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                           0, &returned, nullptr) != 0;
}

bool makeFolderLink(const QString& link, const QString& target) {
    return CreateSymbolicLinkW(nativeOf(link).c_str(), nativeOf(target).c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

TEST(FilesOnWindows, AWriteReplacesAFolderLinkAtItsNameAndLeavesTheFolder) {
    QStringList replaced;
    onReplacedLink([&](const QString& path) { replaced << path; });
    const auto forget = qScopeGuard([] { onReplacedLink({}); });
    createFolders(homePath("data"));
    int row = 0;

    // Both modes open what is there in the same way.
    const struct {
        const char* kind;
        bool (*plant)(const QString& link, const QString& target);
        OutputFile::Mode mode;
    } links[] = {{"junction", makeJunction, OutputFile::Mode::truncate},
                 {"folder link", makeFolderLink, OutputFile::Mode::append},
                 {"folder link", makeFolderLink, OutputFile::Mode::truncate}};
    for (const auto& link : links) {
        SCOPED_TRACE(QString("%1, mode %2").arg(link.kind).arg(int(link.mode)).toStdString());
        // Fresh names for each row, as Wine may keep what it knew of an old link.
        const QString outside = homePath(QString("outside-%1").arg(row));
        const QString path = homePath(QString("data/file-%1").arg(row++));
        createFolders(outside);
        test::writeFile(outside + "/victim", "someone else's");
        if (!link.plant(path, outside)) {
            // Wine makes no junctions; Windows always can.
            ASSERT_TRUE(CommandLine::runsUnderWine());
            ASSERT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
            std::cout << link.kind << " cannot be made here\n";
            continue;
        }
        if (!isLink(path)) {
            // Wine follows a link to a folder in silence, and names the link's own path for what it leads to.
            ASSERT_TRUE(CommandLine::runsUnderWine());
            std::cout << link.kind << " does not show itself here\n";
            continue;
        }
        replaced.clear();

        OutputFile(path, link.mode).write("ours");
        EXPECT_FALSE(isLink(path));
        EXPECT_EQ(readFile(path), "ours");
        EXPECT_EQ(replaced, QStringList{path});
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{"victim"});
        EXPECT_EQ(test::readFile(outside + "/victim"), "someone else's");
    }
}

} // namespace
} // namespace zz::platform
