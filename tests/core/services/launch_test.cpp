#include "core/directories/app_directories.h"
#include "core/services/app_instance.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/relaunch_batch.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace zz {
namespace {

constexpr int notFirst = 7;

/// Runs a copy of the probe from a folder, and with a temporary folder, whose names mean something to a shell.
struct LaunchTest : testing::Test {
    void SetUp() override {
        const QDir programs(QCoreApplication::applicationDirPath());
        const QString name = programs.exists("launch_probe.exe") ? "launch_probe.exe" : "launch_probe";
        program = folder + u'/' + name;
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(temporary));
        ASSERT_TRUE(QFile::copy(programs.filePath(name), program));
        for (const char* variable : {"TMP", "TEMP"})
            environment.insert(variable, QDir::toNativeSeparators(temporary));
        environment.insert("PATH", QDir::toNativeSeparators(programs.path()) + QDir::listSeparator() +
                                       environment.value("PATH"));
    }

    int run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        test::waitUntil([&] { return process.state() == QProcess::NotRunning; });
        EXPECT_EQ(process.error(), QProcess::UnknownError);
        return process.exitCode();
    }

    QByteArray report() const { return test::readFile(folder + "/started.txt"); }

    QString folder = test::homePath("my apps (x64) & 100% %OS% $HOME");
    QString temporary = test::homePath("t&(m)p");
    QString program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(LaunchTest, ARestartComesBackWithoutArguments) {
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty(); });
    EXPECT_EQ(report(), "[] ");
}

struct NonAsciiLaunchTest : LaunchTest {
    NonAsciiLaunchTest() { folder = test::homePath("Программы 程序"); }
};

TEST_F(NonAsciiLaunchTest, ARestartComesBack) {
    EXPECT_EQ(run({"restart"}), 0);
    test::waitUntil([&] { return !report().isEmpty(); });
}

TEST_F(LaunchTest, OnlyTheFirstArgumentCountsAndTheToolkitSeesNone) {
    EXPECT_EQ(run({"zizuvidezez://путь/程", "-platformpluginpath", "evil"}), 0);
    EXPECT_EQ(report(), "[zizuvidezez://путь/程] ");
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

TEST_F(LaunchTest, WhatAPowerCutLeftDoesNotKeepTheAppFromStarting) {
    test::writeFile(applicationSupportFolder() + "/instance.channel", "gone");
    QFile lock(applicationSupportFolder() + "/instance.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFile::FileModificationTime);
    lock.close();
    EXPECT_EQ(run({}), 0);
}

TEST(RelaunchBatch, DoublesPercentSignsAndSwitchesTheCodePageOnlyWhenNeeded) {
    EXPECT_EQ(platform::relaunchBatch(R"(C:\a b\5%.exe)"),
              "@echo off\r\nping 127.0.0.1 -n 3 >nul\r\nstart \"\" \"C:\\a b\\5%%.exe\"\r\n");
    EXPECT_EQ(platform::relaunchBatch(R"(C:\я.exe)"),
              "@echo off\r\nchcp 65001 >nul\r\nping 127.0.0.1 -n 3 >nul\r\nstart \"\" \"C:\\я.exe\"\r\n");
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
