#include "base/store_gate.h"
#include "platform/files.h"
#include "support/environment.h"

#include <QDir>
#include <QScopeGuard>

#include <gmock/gmock.h>

namespace zz::platform {
namespace {

using test::homePath;

TEST(Files, AnAtomicWriteMakesItsFoldersAndLeavesOneFile) {
    const QString folder = homePath("новая/папка");
    const QString path = folder + "/file";
    EXPECT_EQ(readFile(path), std::nullopt);
    EXPECT_FALSE(removeFile(path));

    const QByteArray large = QByteArray("a\r\n\0", 4).repeated(50'000);
    writeFileAtomically(path, large);
    EXPECT_EQ(readFile(path), large);
    test::writeFile(temporaryNameOf(path), "left by a killed write");
    writeFileAtomically(path, {}, FileAccess::ownerOnly);
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"file"});

    EXPECT_THROW(readFile(folder), FileSystemException);
    EXPECT_THROW(writeFileAtomically(folder, "x"), FileSystemException);
    EXPECT_FALSE(QFile::exists(temporaryNameOf(folder)));
    EXPECT_TRUE(removeFile(path));
}

/// Calls `checked` as each check begins, with how many there have been.
struct WatchedGate : StoreGate {
    WatchedGate() : StoreGate("test store", {}) {}
    void requireOpen() const override {
        checked(++checks);
        StoreGate::requireOpen();
    }
    std::function<void(int check)> checked = [](int) {};
    mutable int checks = 0;
};

TEST(Files, AGateClosedBeforeTheRenameLeavesNeitherTheFileNorItsTemporaryCopy) {
    const QString folder = homePath("store");
    const QString path = folder + "/secure_store.dat";
    WatchedGate closed;
    closed.close();
    EXPECT_THROW(writeFileAtomically(path, "entries", FileAccess::ownerOnly, RefusedRename::fail, &closed),
                 StoreClosedException);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // As when a wipe begins while the write is under way.
    WatchedGate closing;
    closing.checked = [&](int check) {
        if (check != 2)
            return;
        EXPECT_EQ(readFile(temporaryNameOf(path)), "entries");
        closing.close();
    };
    EXPECT_THROW(writeFileAtomically(path, "entries", FileAccess::ownerOnly, RefusedRename::writeInPlace, &closing),
                 StoreClosedException);
    EXPECT_EQ(closing.checks, 2);
    EXPECT_THAT(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), testing::IsEmpty());
}

TEST(Files, AnOpenFileAppendsOrStartsAfreshAndHoldsItsLock) {
    const QString path = homePath("file");
    test::writeFile(path, "kept ");
    OutputFile(path, OutputFile::Mode::append).write("and more");
    EXPECT_EQ(readFile(path), "kept and more");

    {
        OutputFile first(path, OutputFile::Mode::truncate);
        EXPECT_EQ(readFile(path), QByteArray());
        ASSERT_TRUE(first.tryLock());
        {
            OutputFile second(path, OutputFile::Mode::append);
            EXPECT_FALSE(second.tryLock());
        }
        first.write("new");
    }
    // Read once the lock is gone: on Windows it keeps every other handle from reading.
    EXPECT_EQ(readFile(path), "new");
}

TEST(Files, AHeldFileIsAPlainOneAtItsOwnName) {
    const QString path = homePath("setup.exe");
    test::writeFile(path, "checked");
    {
        const HeldFile held(path);
        EXPECT_EQ(readFile(path), "checked");
    }
    const QString link = homePath("link.exe");
    test::plantLink(link, path);
    for (const QString& refused : {link, homePath(), homePath("missing.exe")})
        EXPECT_THROW(HeldFile{refused}, FileSystemException) << refused.toStdString();
}

TEST(Files, ARenamedFileKeepsItsIdentityAndTheOneInItsPlaceHasAnother) {
    const auto identity = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return identityOf(file);
    };
    const QString path = homePath("box.log");
    const QString moved = homePath("box.prev.log");
    test::writeFile(path, "first");
    const FileIdentity first = identity(path);
    test::writeFile(path, "first, written again");
    EXPECT_EQ(identity(path), first);

    ASSERT_TRUE(QFile::rename(path, moved));
    test::writeFile(path, "second");
    EXPECT_EQ(identity(moved), first);
    EXPECT_NE(identity(path), first);
}

TEST(Files, AWriteReplacesALinkAtItsNameAndLeavesWhatItLedTo) {
    QStringList replaced;
    onReplacedLink([&](const QString& path) { replaced << path; });
    const auto forget = qScopeGuard([] { onReplacedLink({}); });
    const QString outside = homePath("outside");
    const QString target = outside + "/victim";
    const QString path = homePath("data/file");
    createFolders(homePath("data"));

    enum class Planted { link, linkToNowhere, hardLink };
    for (const OutputFile::Mode mode : {OutputFile::Mode::truncate, OutputFile::Mode::append}) {
        for (const Planted planted : {Planted::link, Planted::linkToNowhere, Planted::hardLink}) {
            SCOPED_TRACE(QString("mode %1, planted %2").arg(int(mode)).arg(int(planted)).toStdString());
            const bool targetExists = planted != Planted::linkToNowhere;
            QDir(outside).removeRecursively();
            createFolders(outside);
            if (targetExists)
                test::writeFile(target, "someone else's");
            if (planted == Planted::hardLink)
                test::plantHardLink(path, target);
            else
                test::plantLink(path, target);
            replaced.clear();
            // Wine cannot tell a link that leads nowhere from no file.
            if (planted == Planted::link)
                EXPECT_TRUE(isLink(path));

            OutputFile(path, mode).write("ours");
            EXPECT_FALSE(isLink(path));
            EXPECT_EQ(readFile(path), "ours");
            EXPECT_EQ(replaced, QStringList{path});
            EXPECT_EQ(QDir(outside).entryList(QDir::Files), targetExists ? QStringList{"victim"} : QStringList());
            if (targetExists)
                EXPECT_EQ(test::readFile(target), "someone else's");
            EXPECT_EQ(QDir(homePath("data")).entryList(QDir::Files), QStringList{"file"});
            removeFile(path);
        }
    }

    test::writeFile(target, "someone else's");
    test::plantHardLink(path, target);
    EXPECT_THROW(OutputFile(path, OutputFile::Mode::createNew), FileSystemException);
    removeFile(path);
    test::plantLink(path, target);
    EXPECT_THROW(OutputFile(path, OutputFile::Mode::createNew), FileSystemException);
    EXPECT_EQ(test::readFile(target), "someone else's");
}

} // namespace
} // namespace zz::platform
