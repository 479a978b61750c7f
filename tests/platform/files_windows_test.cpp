/// Roads that Windows takes on file systems that Wine does not have. The system's answer on what an open file is
/// becomes what such a file system would give; every other call is the system's own.

#include "platform/files.h"
#include "platform/windows/file_queries.h"
#include "support/environment.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <windows.h>

namespace zz::platform {
namespace {

using test::homePath;

/// Whether the system names the open file or folder `path`, by its last two components.
bool isNamed(HANDLE file, const QString& path) {
    std::wstring name(MAX_PATH, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= name.size())
        return false;
    const QFileInfo asked(path);
    return QString::fromStdWString(name.substr(0, length))
        .endsWith('\\' + asked.dir().dirName() + '\\' + asked.fileName(), Qt::CaseInsensitive);
}

/// The system's answer for every file but `path`, which seems to bear `tag`.
AttributeTagQuery tagging(QString path, DWORD tag, DWORD attribute) {
    return [path = std::move(path), tag, attribute](HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information) {
        if (!systemAttributeTag(file, information))
            return false;
        if ((information.FileAttributes & attribute) == attribute && isNamed(file, path)) {
            information.FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            information.ReparseTag = tag;
        }
        return true;
    };
}

struct FilesOnWindows : testing::Test {
    FilesOnWindows() {
        onReplacedLink([this](const QString& path) { replaced << path; });
        createFolders(homePath("data"));
        test::writeFile(victim, "someone else's");
    }
    ~FilesOnWindows() override { onReplacedLink({}); }

    QStringList replaced;
    const QString victim = homePath("outside/victim");
};

TEST_F(FilesOnWindows, WithoutTheAttributeClassAFileReadsAsPlainAndALinkStillShowsByItsName) {
    const ScopedAttributeTagQuery missing([](HANDLE, FILE_ATTRIBUTE_TAG_INFO&) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    });
    const QString path = homePath("data/file");
    writeFileAtomically(path, "saved", FileAccess::ownerOnly);
    OutputFile(path, OutputFile::Mode::append).write(" and more");
    EXPECT_EQ(readFile(path), "saved and more");
    EXPECT_FALSE(isLink(path));
    EXPECT_EQ(replaced, QStringList());

    test::plantLink(path, victim);
    EXPECT_TRUE(isLink(path));
    OutputFile(path, OutputFile::Mode::truncate).write("ours");
    EXPECT_EQ(readFile(path), "ours");
    EXPECT_EQ(test::readFile(victim), "someone else's");
    EXPECT_EQ(replaced, QStringList{path});
}

TEST_F(FilesOnWindows, AnAtomicWriteReplacesAJunctionAtItsName) {
    // Wine makes no junctions, so an empty folder answers as one: removing a junction leaves what it leads to.
    const QString path = homePath("data/preferences.json");
    ASSERT_TRUE(QDir().mkpath(path));
    const ScopedAttributeTagQuery junction(tagging(path, IO_REPARSE_TAG_MOUNT_POINT, FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(isLink(path));

    writeFileAtomically(path, "ours", FileAccess::ownerOnly);
    EXPECT_EQ(readFile(path), "ours");
    EXPECT_EQ(replaced, QStringList{path});
    EXPECT_EQ(QDir(homePath("data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"preferences.json"});
}

TEST_F(FilesOnWindows, AServedFileIsCheckedAgainOnceTheFilterServesIt) {
    const QString path = homePath("data/box.log");
    // The name comes to lead to a plain file elsewhere, or to one that a filter serves too.
    for (const bool victimServed : {false, true}) {
        for (const OutputFile::Mode mode : {OutputFile::Mode::truncate, OutputFile::Mode::append}) {
            SCOPED_TRACE(testing::Message() << int(mode) << (victimServed ? " to a served file" : ""));
            QFile::remove(path);
            test::writeFile(path, "in the cloud");
            test::writeFile(victim, "someone else's");
            replaced.clear();
            // Between the look at the marker and the open of what the filter serves, the name comes to lead
            // elsewhere.
            const AttributeTagQuery cloud = tagging(path, IO_REPARSE_TAG_CLOUD, 0);
            const AttributeTagQuery cloudThere = tagging(victim, IO_REPARSE_TAG_CLOUD, 0);
            bool served = false;
            const ScopedAttributeTagQuery once([&](HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information) {
                if (victimServed && isNamed(file, victim))
                    return cloudThere(file, information);
                if (served || !isNamed(file, path))
                    return systemAttributeTag(file, information);
                served = true;
                test::plantLink(path, victim);
                return cloud(file, information);
            });

            OutputFile(path, mode).write("ours");
            EXPECT_TRUE(served);
            EXPECT_EQ(test::readFile(victim), "someone else's");
            EXPECT_EQ(readFile(path), "ours");
            EXPECT_EQ(replaced, QStringList{path});
        }
    }
}

} // namespace
} // namespace zz::platform
