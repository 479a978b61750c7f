/// Whatever reaches the running app over its local socket: a line is answered and becomes one link, and a link that
/// opens a page gives a path that, as the path of a link, opens the same page. The same text, sent as a later start
/// sends it (percent-encoded, on one line), arrives as the link unchanged.

#include "base/encoding.h"
#include "core/directories/app_directories.h"
#include "core/router/deep_link_listener.h"
#include "core/router/router.h"
#include "core/services/app_instance.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "fuzz/require.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

namespace {

using namespace zz;

using zz::fuzz::require;

struct RunningApp {
    RunningApp() {
        container.overrideWithValue(linkSourceProvider, instance.linkSource());
        const auto record = [this](const Location& location) -> std::optional<QString> {
            paths << location.path;
            return std::nullopt;
        };
        const Route home{.path = "/", .page = [](const Location&) { return ui::Node(); }};
        container.read(routerProvider)->setTable({.routes = {home}, .redirect = record});
        test::await(container.read(deepLinkServiceProvider)->init());
        listening = container.listen(deepLinkListenerProvider, [](std::monostate) {});
        container.read(deepLinkServiceProvider)->releaseHeldLink();
        test::settle();
        require(instance.isFirst());
        QFile channel(applicationSupportFolder() + "/instance.channel");
        require(channel.open(QIODevice::ReadOnly));
        socketName = QString::fromUtf8(channel.readAll());
        starts = instance.laterStarts().listen([this](const QString& link) { links << link; });
    }

    /// The paths that the links opened.
    QStringList open(const QString& link) {
        paths.clear();
        container.read(deepLinkServiceProvider)->onProtocolUrlReceived(link);
        test::settle();
        return paths;
    }

    AppInstance instance{QString()};
    test::TestContainer container;
    Subscription listening;
    Subscription starts;
    QString socketName;
    QStringList links;
    QStringList paths;
};

RunningApp& app() {
    static auto* const instance = new RunningApp;
    return *instance;
}

/// Writes the bytes as they are and gives the links and paths that they led to.
void handOver(RunningApp& running, const QByteArray& bytes) {
    running.links.clear();
    running.paths.clear();
    {
        QLocalSocket socket;
        socket.connectToServer(running.socketName);
        require(socket.waitForConnected(5000));
        socket.write(bytes);
        require(socket.waitForBytesWritten(5000) || bytes.isEmpty());
        if (bytes.contains('\n')) {
            test::waitUntil([&] { return socket.bytesAvailable() > 0; });
            require(socket.readAll() == "\n");
        }
        test::settle();
    }
    test::settle();
    require(running.links.size() == (bytes.contains('\n') ? 1 : 0));
}

void checkPaths(RunningApp& running) {
    const QStringList paths = running.paths;
    require(paths.size() <= running.links.size());
    for (const QString& path : paths) {
        const QStringList again = running.open("zizuvidezez://" + path);
        require(again == QStringList{path});
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    setProcessSettings(loopbackSettings());
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    RunningApp& running = app();
    handOver(running, bytes);
    checkPaths(running);

    const QString message = decodeUtf8Lossy(bytes);
    handOver(running, message.toUtf8().toPercentEncoding() + '\n');
    require(running.links == QStringList{message});
    checkPaths(running);
    return 0;
}
