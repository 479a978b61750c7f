#include "core/directories/app_directories.h"
#include "core/services/app_instance.h"
#include "launch_fixture.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/relaunch_batch.h"

#include <QDateTime>
#include <QDir>

namespace zz {
namespace {

constexpr int notFirst = 7;

/// What the probe reports for `link`: besides it, the toolkit sees only the options that the program always gives it.
QString reportOf(const QString& link) {
    QStringList options;
    for (const char* option : platform::CommandLine::toolkitOptions())
        options << option;
    return '[' + link + "] " + options.join(u' ');
}

using test::LaunchTest;

TEST_F(LaunchTest, ARestartComesBackWithoutArguments) {
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty(); });
    EXPECT_EQ(report(), reportOf(""));
}

TEST_F(LaunchTest, OnlyTheFirstArgumentCountsAndTheToolkitSeesNone) {
    EXPECT_EQ(run({"zizuvidezez://путь/程", "-platformpluginpath", "evil"}), 0);
    EXPECT_EQ(report(), reportOf("zizuvidezez://путь/程"));
}

TEST_F(LaunchTest, ALaterStartHandsOverItsLinkAndEnds) {
    const AppInstance running("");
    ASSERT_TRUE(running.isFirst());
    QStringList received;
    const auto listening = running.laterStarts().listen([&](const QString& link) { received << link; });

    const QString link = "zizuvidezez://auth/verified?a=%20 \"я\"\nsecond line";
    EXPECT_EQ(run({link}), notFirst);
    EXPECT_EQ(run({}), notFirst);
    EXPECT_EQ(received, QStringList({link, ""}));
    EXPECT_EQ(report(), "");
}

TEST_F(LaunchTest, ALockThatGainedASecondNameStillKeepsALaterStartOut) {
    const AppInstance running("");
    ASSERT_TRUE(running.isFirst());
    QStringList received;
    const auto listening = running.laterStarts().listen([&](const QString& link) { received << link; });
    const QString lock = applicationSupportFolder() + "/instance.lock";
    const QString secondName = test::homePath("instance.lock.copy");
    test::plantHardLink(secondName, lock);

    EXPECT_EQ(run({"second"}), notFirst);
    EXPECT_EQ(received, QStringList{"second"});
    EXPECT_EQ(report(), "");
    QFile atTheName(lock);
    QFile atTheSecondName(secondName);
    ASSERT_TRUE(atTheName.open(QIODevice::ReadOnly) && atTheSecondName.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::identityOf(atTheName), platform::identityOf(atTheSecondName));
}

TEST_F(LaunchTest, WhatAPowerCutLeftDoesNotKeepTheAppFromStarting) {
    test::writeFile(applicationSupportFolder() + "/instance.channel", "gone");
    QFile lock(applicationSupportFolder() + "/instance.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFile::FileModificationTime);
    lock.close();
    EXPECT_EQ(run({}), 0);
}

TEST_F(LaunchTest, ALockThatCannotBeMadeLetsTheAppRunAsTheFirst) {
    const QString lock = applicationSupportFolder() + "/instance.lock";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a folder", [&] { QDir().mkpath(lock + "/inside"); }},
        {"a link to nowhere", [&] { test::plantLink(lock, test::homePath("nowhere/lock")); }},
        {"a file that cannot be written",
         [&] {
             test::writeFile(lock, {});
             QFile::setPermissions(lock, QFile::ReadOwner);
         }},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        QDir().mkpath(applicationSupportFolder());
        plant();
        QFile::remove(folder + "/started.txt");
        EXPECT_EQ(run({"first"}), 0);
        EXPECT_EQ(report(), reportOf("first"));
        EXPECT_FALSE(QDir(test::homePath("nowhere")).exists());
        QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner);
        QDir(lock).removeRecursively();
        QFile::remove(lock);
    }
}

TEST_F(LaunchTest, AnEmptyFolderAtTheLocksNameIsReplaced) {
    const QString lock = applicationSupportFolder() + "/instance.lock";
    ASSERT_TRUE(QDir().mkpath(lock));
    const AppInstance running("");
    ASSERT_TRUE(running.isFirst());
    EXPECT_EQ(running.lockProblem(), std::nullopt);
    EXPECT_TRUE(QFileInfo(lock).isFile());
    EXPECT_EQ(run({"second"}), notFirst);
}

TEST_F(LaunchTest, AStartThatCannotLockStillHandsItsLinkToTheOneThatRuns) {
    ASSERT_TRUE(QDir().mkpath(applicationSupportFolder() + "/instance.lock/inside"));
    const AppInstance running("");
    ASSERT_TRUE(running.isFirst());
    EXPECT_NE(running.lockProblem(), std::nullopt);
    QStringList received;
    const auto listening = running.laterStarts().listen([&](const QString& link) { received << link; });

    EXPECT_EQ(run({"second"}), notFirst);
    EXPECT_EQ(received, QStringList{"second"});
    EXPECT_EQ(report(), "");
}

TEST_F(LaunchTest, ARunningInstanceThatDoesNotAnswerStillKeepsOthersOut) {
    platform::createFolders(applicationSupportFolder());
    platform::OutputFile held(applicationSupportFolder() + "/instance.lock", platform::OutputFile::Mode::append);
    ASSERT_TRUE(held.tryLock());
    EXPECT_EQ(run({"second"}), notFirst);
    EXPECT_EQ(report(), "");
}

TEST(RelaunchBatch, DoublesPercentSignsAndSwitchesTheCodePageOnlyWhenNeeded) {
    EXPECT_EQ(platform::relaunchBatch(R"(C:\a b\5%.exe)"),
              "@echo off\r\nping 127.0.0.1 -n 3 >nul\r\nstart \"\" \"C:\\a b\\5%%.exe\"\r\n");
    EXPECT_EQ(platform::relaunchBatch(R"(C:\я.exe)"),
              "@echo off\r\nchcp 65001 >nul\r\nping 127.0.0.1 -n 3 >nul\r\nstart \"\" \"C:\\я.exe\"\r\n");
}

TEST(RelaunchBatch, TheInterpreterStartsInTheSystemFolderOnTheQuotedFile) {
    const platform::BatchStart start = platform::batchStart(R"(C:\Windows\system32)", R"(C:\t&(m)p\relaunch.bat)");
    EXPECT_EQ(start.program, R"(C:\Windows\system32\cmd.exe)");
    EXPECT_EQ(start.commandLine, R"("C:\Windows\system32\cmd.exe" /d /v:off /s /c ""C:\t&(m)p\relaunch.bat"")");
    EXPECT_EQ(start.workingFolder, R"(C:\Windows\system32)");
}

TEST(UrlScheme, IsRegisteredWithTheQuotedExecutableOverAnOlderEntry) {
    const platform::RegistryKey scheme{platform::RegistryRoot::currentUser, R"(Software\Classes\zizuvidezez)"};
    const platform::RegistryKey command{scheme.root, scheme.path + R"(\shell\open\command)"};
    platform::writeRegistryText(command, "", "old.exe");
    platform::deleteRegistryValue(scheme, "URL Protocol");

    registerDeepLinkScheme();
    EXPECT_EQ(platform::readRegistryText(scheme, "URL Protocol"), "");
    EXPECT_EQ(platform::readRegistryText(command, ""), u'"' + platform::executablePath() + R"(" "%1")");
}

} // namespace
} // namespace zz
