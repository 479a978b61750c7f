#include "platform/process.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace zz::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto childVariable = "ZZ_ENDING_CHILD";
constexpr int childCode = 3;
constexpr auto childLimit = 60s;

TEST(Process, EndsAtOnceWithItsCodeWhileQtsResolverWaitsForWork) {
    if (qEnvironmentVariableIsSet(childVariable)) {
        // As a socket looks up a name: a thread of Qt's resolver then waits half a minute for the next look-up.
        bool answered = false;
        QHostInfo::lookupHost("localhost", QCoreApplication::instance(), [&](const QHostInfo&) { answered = true; });
        test::waitUntil([&] { return answered; });
        exitProcess(childCode);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    // Not to the debugger, where Qt's messages go on Windows.
    environment.insert("QT_FORCE_STDERR_LOGGING", "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(executablePath(), {"--gtest_filter=Process.EndsAtOnce*"});
    ASSERT_TRUE(child.waitForFinished(int(childLimit / 1ms)));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), childCode) << output.constData();
    EXPECT_FALSE(output.contains("QWaitCondition")) << output.constData();
}

} // namespace
} // namespace zz::platform
