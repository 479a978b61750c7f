#include "async/task.h"
#include "core/logger/log_sanitizer.h"
#include "core/logger/logger_controller.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

using namespace std::chrono_literals;

std::chrono::system_clock::time_point localTime(std::chrono::microseconds fraction) {
    return std::chrono::sys_seconds(std::chrono::seconds(QDateTime({2026, 7, 1}, {14, 3, 27}).toSecsSinceEpoch())) +
           fraction;
}

TEST(LogPrinters, WriteTheirFormsWithEveryTextMasked) {
    const LogRecord records[]{
        {LoggerLevel::info, "Core.child", "привет", {}, {}, localTime(512'804us)},
        {LoggerLevel::warning, "app", "x", {}, {}, localTime(512ms)},
        {LoggerLevel::error, "bootstrap", "https://api01.zz-api.test/v1 failed",
         std::make_exception_ptr(Error("no 127.0.0.11")), "at appwrite\nat main", localTime(7us)},
    };
    writeFile(homePath("app.log"), "an earlier run\n");
    std::FILE* output = std::fopen(qPrintable(homePath("console")), "wb");
    ConsolePrinter console(output);
    FileLogPrinter file(homePath("app.log"));
    for (const LogRecord& record : records) {
        console.onLog(record);
        file.onLog(record);
    }

    // Both are read while still open: nothing may wait in a buffer for an exit that runs no destructor.
    EXPECT_EQ(readFile(homePath("console")), "14:03:27.512804 [INFO]     [Core.child] привет\n"
                                             "14:03:27.512 [WARNING]  [app] x\n"
                                             "14:03:27.000007 [ERROR]    [bootstrap] <адрес скрыт> failed\n"
                                             "at backend\nat main\n");
    EXPECT_EQ(platform::readFile(homePath("app.log")), "14:03:27.512804 - [I] Core.child: привет\n"
                                                       "14:03:27.512 - [W] app: x\n"
                                                       "14:03:27.000007 - [E] bootstrap: <адрес скрыт> failed\n"
                                                       "no <адрес скрыт>\n"
                                                       "at backend\nat main\n");
    std::fclose(output);
    EXPECT_NO_THROW(FileLogPrinter(homePath("missing/app.log")).onLog(records[0]));
}

TEST(SanitizeForLog, MasksEveryEndpointOfTheBuildSettings) {
    BuildSettings settings = loopbackSettings();
    settings.backend.cdnHosts = {"moved.example:8443", "203.0.113.5:8443"};
    settings.backend.gatewayEnvelopeUrl = "https://elsewhere.example/e";
    const QString text = "www.zz-web.test moved.example elsewhere.example 203.0.113.5 203.0.113.55 zizuvidezez";
    EXPECT_TRUE(sanitizeForLog(text).contains("moved.example"));
    setProcessSettings(settings);
    EXPECT_EQ(sanitizeForLog(text), "<узел> <узел> <узел> <адрес скрыт> 203.0.113.55 <коллекция>");
}

TEST(LoggerController, GoesThroughItsStages) {
    const auto uninstall = qScopeGuard([] { Logger::install(nullptr, LoggerLevel::all); });
    const QString log = homePath("app.log");
    const QString previous = homePath("app.prev.log");
    testing::internal::CaptureStdout();
    Logger::app().error("too-early");
    LoggerController::preInit();
    Logger::app().debug("console-only");
    EXPECT_THROW(LoggerController::postInit(), Error);
    LoggerController::init(log);
    EXPECT_FALSE(QFile::exists(log));
    Logger::app().debug("both");

    platform::replaceFile(log, previous); // A repeated start rotates the file that is still open.
    LoggerController::init(log);
    LoggerController::postInit();
    Logger::app().debug("too-late");
    Logger::auth().child("session").info("final");
    const QByteArray console = QByteArray::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_TRUE(console.contains("console-only") && console.contains("both") && console.contains("final"));
    EXPECT_FALSE(console.contains("too-"));
    const auto afterTime = [](const QString& path) { return QString(*platform::readFile(path)).section(' ', 1); };
    EXPECT_EQ(afterTime(previous), "- [D] app: both\n");
    EXPECT_EQ(afterTime(log), "- [I] auth.session: final\n");
}

TEST(LoggerController, NotesFirstInTheFileThatALinkStoodInItsPlace) {
    const auto uninstall = qScopeGuard([] {
        Logger::install(nullptr, LoggerLevel::all);
        platform::onReplacedLink({});
    });
    const QString log = homePath("app.log");
    writeFile(homePath("elsewhere"), "not the app's");
    plantLink(log, homePath("elsewhere"));
    testing::internal::CaptureStdout();
    LoggerController::preInit();
    LoggerController::init(log);
    Logger::app().info("first record");
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(readFile(homePath("elsewhere")), "not the app's");
    const QStringList lines = QString(*platform::readFile(log)).split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[0].contains("[W] app: Replaced a link") && lines[0].contains(log)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("[I] app: first record"));
}

struct Service : InfraLogger {
    virtual ~Service() = default;
    QString loggerName() const { return logger().name(); }
};
template <class T> struct Repository : Service {};

TEST(LoggerRole, NamesTheLoggerAfterTheObjectsClass) {
    EXPECT_EQ(Service().loggerName(), "Service");
    EXPECT_EQ(Repository<Logger>().loggerName(), "Repository<Logger>");
}

TEST(ErrorHooks, LogToolkitWarningsAndUnhandledErrors) {
    const LogRecorder log;
    const auto restore = qScopeGuard([] { qInstallMessageHandler(nullptr); });
    Logger::installErrorHooks();
    qInfo("silent");
    qWarning("bad connect");
    const ErrorPtr error = std::make_exception_ptr(Error("boom"));
    Logger::logFrameworkError({.layer = "qt.widgets.painting", .description = "in full", .error = error});
    Logger::logFrameworkError({.layer = "default", .description = "in full", .error = error});
    detach(failed(error), "poll");
    settle();

    ASSERT_EQ(log.messages(LoggerLevel::error),
              (QStringList{"Qt Error: bad connect", "Qt Error: in full", "Qt Error: boom", "Uncaught Error: boom"}));
    EXPECT_FALSE(log.records()[1].error);
    EXPECT_EQ(log.records()[3].error, error);
    EXPECT_EQ(log.records()[3].stackTrace, "in poll");
}

} // namespace
} // namespace zz::test
