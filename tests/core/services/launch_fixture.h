#pragma once

#include "support/environment.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace zz::test {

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
        process.setWorkingDirectory(workingFolder);
        process.start(program, arguments);
        waitUntil([&] { return process.state() == QProcess::NotRunning; });
        EXPECT_EQ(process.error(), QProcess::UnknownError);
        return process.exitCode();
    }

    QByteArray report() const { return readFile(folder + "/started.txt"); }

    QString folder = homePath("my apps (x64) & 100% %OS% $HOME");
    QString temporary = homePath("t&(m)p");
    QString program;
    /// The test's own when empty.
    QString workingFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

} // namespace zz::test
