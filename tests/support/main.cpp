/// The entry of every test program: an application without a screen, and for each test a home of its own.

#include "async/background.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "platform/command_line.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <thread>

namespace zz::test {
namespace {

class Isolation final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        home_.emplace();
        setProcessSettings(loopbackSettings());
        setUnhandledErrorHandler([](const QString& what, const ErrorPtr& error) {
            ADD_FAILURE() << "unhandled error in " << what.toStdString() << ": " << errorText(error).toStdString();
        });
    }

    /// The fixture is gone by now, so whatever still waits must not resume.
    void OnTestEnd(const testing::TestInfo&) override {
        while (hasBackgroundWork())
            std::this_thread::yield();
        dropPostedJobs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dropPostedJobs();
        home_.reset();
    }

    std::optional<TemporaryHome> home_;
};

} // namespace
} // namespace zz::test

int main(int argc, char** argv) {
    zz::platform::CommandLine commandLine(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Wine has no other platform than its own, and its tests run under Xvfb.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && QSysInfo::kernelType() == u"linux")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    QApplication::setQuitOnLastWindowClosed(false);
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<zz::test::Isolation>().release());
    return RUN_ALL_TESTS();
}

/// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
