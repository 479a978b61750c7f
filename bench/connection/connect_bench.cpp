/// How long a press of the connect button takes to reach the core's "start", file writes included.

#include "bench/bench.h"
#include "features/connection/data/connection_data_providers.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/singbox/sandbox_core.h"
#include "support/waiting.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zz {
namespace {

constexpr int rounds = 15;

struct Elevated final : ConnectionPlatformSource {
    Task<bool> checkPrivilege() override { return completed(true); }
};

/// The median over the rounds, in milliseconds. The automatic choice among public servers is the slowest case: it
/// searches the whole list for a premium one.
double pressToStartMs(int serverCount) {
    QList<ServerEntity> servers;
    for (int i = 0; i < serverCount; ++i) {
        const QString id = QString::number(100 + i);
        servers.append({id, "Germany", "Berlin", "trojan://secret@node" + id + ".example:443?type=ws&path=%2Fws"});
    }
    const test::LogRecorder quiet;
    test::StoreContainer container;
    const test::SandboxCore core(container);
    container.overrideWithValue(connectionPlatformSourceProvider, std::make_shared<Elevated>());
    container.overrideWithValue(serverListProvider, AsyncValue<QList<ServerEntity>>::data(servers));
    test::await(container.future(appDirectoriesProvider));

    // From the press to the moment the stand-in core is asked to start.
    std::vector<double> pressToStart;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& expected : {ConnectionStatus::connected(), ConnectionStatus::disconnected()}) {
            const auto pressed = std::chrono::steady_clock::now();
            test::await(container.notifier(connectionNotifierProvider).toggleConnection());
            test::waitUntil([&] { return container.read(connectionNotifierProvider).value() == expected; });
            if (expected.isConnected()) {
                const auto started = core.callsOf("start").back().began;
                pressToStart.push_back(std::chrono::duration<double, std::milli>(started - pressed).count());
            }
        }
    }
    std::ranges::nth_element(pressToStart, pressToStart.begin() + rounds / 2);
    return pressToStart[rounds / 2];
}

} // namespace
} // namespace zz

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const zz::test::TemporaryHome home;
    const double usual = zz::pressToStartMs(5000);
    zz::bench::reportLimit("connect: press to the core's start, 5,000 servers", usual, "ms", 20);
    zz::bench::reportRatio("connect: the same with 50,000 servers", zz::pressToStartMs(50000), usual, "ms", 10);
    return zz::bench::exitCode();
}
