/// The real app against a service in the benchmark's process. It announces its first frame and its home page; with
/// "stress" it then scrolls through the servers and waits for their updates. With "real-roots" it is left to the
/// system's roots and resolver, and announces how long the UI thread stalled until the backend was given up.
#include "../bench.h"
#include "app/app.h"
#include "app/boot/boot_state.h"
#include "async/timing.h"
#include "core/services/app_instance.h"
#include "core/settings/process_settings.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "milestone.h"
#include "sandbox/seams/service_seams.h"

#include <QApplication>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

namespace {

using namespace zz;

constexpr int scrollSteps = 200;

/// Tells when the widget of that name has been painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }

    Completer<> painted;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == name_)
            painted.complete();
        return false;
    }

    QString name_;
};

/// Announces the first frame as the bare window does: in the event loop's next turn after the first paint of a
/// window, so that what the app starts once it has painted is not counted as painting.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch() { qApp->installEventFilter(this); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, [] { bench::announce("paint"); });
        }
        return false;
    }
};

Task<> until(std::function<bool()> condition) {
    while (!condition())
        co_await delay(systemClock(), 5ms);
}

Task<> stress(App& app) {
    co_await until([&] { return app.window().findChild<QListView*>(); });
    QScrollBar* bar = app.window().findChild<QListView*>()->verticalScrollBar();
    for (int step = 1; step <= scrollSteps; ++step) {
        co_await delay(systemClock(), 5ms);
        bar->setValue(bar->maximum() / scrollSteps * step);
    }
    bench::announce("scrolled", static_cast<double>(app.container().read(serverListProvider).value().size()));
    co_await until([&] { return app.container().read(serverListProvider).value().last().city == "Updated"; });
    co_await delay(systemClock(), 100ms);
}

Task<> measure(sandbox::ServiceAccess access, LinkSource links, bool withStress) {
    // The world's notice host signs and encrypts with keys of its own.
    const auto useNoticeKeys = [folder = qEnvironmentVariable("ZZ_NOTICE_KEYS")](Container& container) {
        container.overrideWithValue(noticeKeyFolderProvider, folder);
    };
    const auto app = co_await lazyBootstrap({.links = links, .prepare = useNoticeKeys});
    co_await app->window().firstFrame();
    // Not before: it starts the TLS library, which the released program does later and on another thread.
    const sandbox::ServiceSeams seams(access);

    // From here on the app starts TLS, reaches the backend and builds the shell. Its heartbeat would spoil the idle
    // load, so it goes once it has measured.
    auto stalls = std::make_unique<bench::StallMeter>();
    co_await PaintWatch("connect").painted.task();
    bench::announce("home");
    bench::announce("start-stall", stalls->longestMs());
    if (withStress) {
        co_await stress(*app);
        bench::announce("stall", stalls->longestMs());
    }
    stalls.reset();
    co_await delay(systemClock(), 1h);
}

/// Without the seams the app trusts the system's roots, starts TLS itself and tries the backend, which it cannot trust.
Task<> measureRealRoots(LinkSource links) {
    const auto app = co_await lazyBootstrap({.links = links});
    co_await app->window().firstFrame();
    {
        bench::StallMeter stalls;
        co_await until([&] {
            const BootState state = app->container().read(bootStateProvider);
            const BootStatus status = state.statusOf(BootRow::secureConnection);
            return state.block || status == BootStatus::done || status == BootStatus::failed;
        });
        bench::announce("tls-stall", stalls.longestMs());
    }
    co_await delay(systemClock(), 1h);
}

} // namespace

int main(int argc, char** argv) {
    const auto access = sandbox::ServiceAccess::fromJson(QJsonDocument::fromJson(qgetenv("ZZ_SERVICE")).object());
    setProcessSettings(access.settings);
    const QApplication application(argc, argv);
    const AppInstance instance({});
    const FirstPaintWatch firstPaint;
    if (QApplication::arguments().contains("real-roots"))
        detach(measureRealRoots(instance.linkSource()));
    else
        detach(measure(access, instance.linkSource(), QApplication::arguments().contains("stress")));
    return QApplication::exec();
}
