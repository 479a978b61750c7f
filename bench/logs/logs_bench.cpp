/// The logs page over a core log of 8 MiB: opening it, filtering it and following it never hold the UI thread long.

#include "bench/bench.h"
#include "core/logger/log_path_resolver.h"
#include "core/widget/kit.h"
#include "features/log/data/log_repository.h"
#include "features/log/notifier/logs_overview_notifier.h"
#include "features/log/view/logs_page.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/singbox/sandbox_core.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <QApplication>
#include <QFile>

namespace zz {
namespace {

using namespace std::chrono_literals;

constexpr qint64 logSize = 8 * 1024 * 1024;
constexpr int followedLines = 40;
constexpr double longestStallMs = 50;

/// What the page shows of line `number`.
QString messageOf(int number) {
    return QString("[%1] inbound/mixed[mixed-in]: connection closed after the transfer ended normally").arg(number);
}

QByteArray coreLine(int number) {
    static const char* const levels[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR"};
    return QByteArray("+0300 2024-05-01 10:00:00 ") + levels[number % 5] + ' ' + messageOf(number).toUtf8() + '\n';
}

void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void measure() {
    const test::LogRecorder quiet;
    test::StoreContainer container;
    const test::SandboxCore core(container);
    test::await(container.future(appDirectoriesProvider));
    const LogPathResolver paths = container.read(logPathResolverProvider);
    test::await(container.future(logRepositoryProvider));

    QByteArray log;
    int lines = 0;
    while (log.size() < logSize)
        log += coreLine(lines++);
    append(paths.coreFile(), log);
    const QString last = messageOf(lines - 1);

    test::TestWindow window(container);
    // In the app another page has been shown before.
    window.showPage(ui::page(ui::NestedAppBar("Home"), {ui::label("home")}), "/");
    {
        bench::StallMeter stalls;
        window.showPage(ui::view<LogsOverviewPage>(), "/logs");
        window.waitFor(last);
        bench::reportLimit("logs: opening an 8 MiB core log, longest stall", stalls.longestMs(), "ms", longestStallMs);
    }
    {
        bench::StallMeter stalls;
        window.fill(window.t().logs.filterHint(), "ERROR");
        container.clock.advance(LogsOverviewNotifier::filterDelay);
        window.fill(window.t().logs.filterHint(), "");
        container.clock.advance(LogsOverviewNotifier::filterDelay);
        window.waitFor(last);
        bench::reportLimit("logs: filtering 300 lines and back, longest stall", stalls.longestMs(), "ms",
                           longestStallMs);
    }
    {
        bench::StallMeter stalls;
        for (int i = 0; i < followedLines; ++i) {
            append(paths.coreFile(), coreLine(lines));
            container.clock.advance(1s);
            window.waitFor(messageOf(lines++));
        }
        bench::reportLimit("logs: following 40 more lines, longest stall", stalls.longestMs(), "ms", longestStallMs);
    }
}

} // namespace
} // namespace zz

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    const zz::test::TemporaryHome home;
    zz::measure();
    return zz::bench::exitCode();
}
