/// The app's start, memory and idle load against a bare window, and its stalls under a catalogue of 5,000 servers.
#include "../bench.h"
#include "milestone.h"
#include "sandbox/demo/demo_world.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace zz;
using namespace std::chrono_literals;

constexpr int rounds = 7;
constexpr double prescribedPausesMs = 13 * 60;
constexpr int manyServers = 5000;
constexpr int updatedServers = 500;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The service answers meanwhile.
void runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

class Program {
public:
    explicit Program(const QString& name, const QStringList& arguments = {}) {
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QCoreApplication::applicationDirPath() + '/' + name, arguments);
    }

    ~Program() {
        process_.kill();
        process_.waitForFinished();
    }

    double await(const QByteArray& milestone) {
        for (const QDeadlineTimer deadline(30s); !deadline.hasExpired(); runFor(20ms)) {
            while (process_.canReadLine()) {
                if (const QByteArray line = process_.readLine(); line.startsWith('@' + milestone + ' '))
                    return line.split(' ').last().toDouble();
            }
        }
        qFatal("%s never reached \"%s\"", qPrintable(process_.program()), milestone.constData());
    }

    double msUntil(const QByteArray& milestone) { return await(milestone) - start_; }

    double residentMiB() const {
        const QList<QByteArray> words = contentOf(proc("status")).simplified().split(' ');
        return words.at(words.indexOf("VmRSS:") + 1).toDouble() / 1024;
    }

    /// Of all threads.
    double cpuMs() const {
        double nanoseconds = 0;
        for (const QString& thread : QDir(proc("task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            nanoseconds += contentOf(proc("task/" + thread + "/schedstat")).split(' ').first().toDouble();
        return nanoseconds / 1e6;
    }

private:
    QString proc(const QString& name) const { return QString("/proc/%1/%2").arg(process_.processId()).arg(name); }

    double start_ = bench::nowMs();
    QProcess process_;
};

void prepareHome(const QString& home, sandbox::DemoWorld& world) {
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "APPDATA", "TMPDIR"})
        qputenv(variable, home.toLocal8Bit());
    qputenv("ZZ_SERVICE", QJsonDocument(world.service.access().toJson()).toJson(QJsonDocument::Compact));
    // Without them the app's first fetch of the notices, at a random time in its run, would fail.
    world.noticePublisher.writeKeys(home + "/notice-keys");
    qputenv("ZZ_NOTICE_KEYS", (home + "/notice-keys").toLocal8Bit());
    const QString folder = home + "/Lumerand/ZizuvideZEZ";
    QDir().mkpath(folder);
    QFile preferences(folder + "/preferences.json");
    preferences.open(QIODevice::WriteOnly);
    preferences.write(R"({"pref.intro_completed": true})");
}

void measureStart() {
    double bare = INFINITY;
    double paint = INFINITY;
    double home = INFINITY;
    double stall = INFINITY;
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, Program("bare_window").msUntil("paint"));
        Program app("measured_app");
        const double painted = app.msUntil("paint");
        paint = std::min(paint, painted);
        home = std::min(home, app.msUntil("home") - painted - prescribedPausesMs);
        stall = std::min(stall, app.await("start-stall"));
    }
    bench::reportRatio("shell: first paint, against a bare window", paint, bare, "ms", 1.5);
    bench::reportLimit("shell: home page after that, beyond the pauses", home, "ms", 300);
    bench::reportLimit("shell: longest stall from first paint to the home page", stall, "ms", 50);
}

/// Starting TLS and reading the system's roots take longer than the bare window's whole start, so the app does both
/// after its first paint and off the UI thread. The seams of the other runs would hide that: here the app has only the
/// system's roots and resolver, and stalls are counted until it gives the untrusted backend up.
void measureTrustStart() {
    double bare = INFINITY;
    double paint = INFINITY;
    double stall = INFINITY;
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, Program("bare_window").msUntil("paint"));
        Program app("measured_app", {"real-roots"});
        paint = std::min(paint, app.msUntil("paint"));
        stall = std::min(stall, app.await("tls-stall"));
    }
    bench::reportRatio("shell: first paint with the system's roots, against a bare window", paint, bare, "ms", 1.5);
    bench::reportLimit("shell: longest stall, system roots, until the backend fails", stall, "ms", 50);
}

void measureRest() {
    constexpr auto idleTime = 5000ms;
    Program bare("bare_window");
    bare.await("paint");
    Program app("measured_app");
    app.await("home");
    runFor(10s);
    bench::reportRatio("shell: resident memory on the home page", app.residentMiB(), bare.residentMiB(), "MiB", 1.75);
    const double before = app.cpuMs();
    runFor(idleTime);
    bench::reportLimit("shell: idle load of one core", 100 * (app.cpuMs() - before) / idleTime.count(), "%", 0.1);
}

void measureStalls(sandbox::Database& database) {
    const auto put = [&](int index, const QString& city) {
        const QString id = QString::number(1000 + index);
        database.put("private_test", id,
                     {{"country", "Netherlands"}, {"city", city}, {"url", "trojan://demo@n" + id + ".test:443"}});
    };
    database.addCollection("private_test");
    for (int index = 0; index < manyServers - 1; ++index)
        put(index, "Amsterdam");
    Program app("measured_app", {"stress"});
    if (app.await("scrolled") < manyServers)
        qFatal("the catalogue did not arrive whole");
    for (int index = manyServers - 1 - updatedServers; index < manyServers - 1; ++index)
        put(index, "Updated");
    bench::reportLimit("shell: longest stall, 5,000 servers load, scroll, update", app.await("stall"), "ms", 50);
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QTemporaryDir home;
    sandbox::DemoWorld world;
    prepareHome(home.path(), world);
    measureStart();
    measureTrustStart();
    measureRest();
    measureStalls(world.service.backend.database);
    return bench::exitCode();
}
