/// The real state machine, repository and bridge on the stand-in core, with a catalogue that the test sets.
#pragma once

#include "core/appwrite/appwrite_providers.h"
#include "core/preferences/config_options.h"
#include "features/connection/data/connection_data_providers.h"
#include "features/connection/notifier/active_core_profile.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"
#include "sandbox/backend/backend.h"
#include "support/core/log_recorder.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/singbox/sandbox_core.h"
#include "support/waiting.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zz::test {

class ConnectionFixture : public testing::Test {
protected:
    using Servers = QList<ServerEntity>;

    struct Rights final : ConnectionPlatformSource {
        Task<bool> checkPrivilege() override { return completed(elevated); }
        bool elevated = true;
    };

    static ServerEntity server(const QString& id, const QString& url) { return {id, "Germany", "Berlin", url}; }

    ConnectionFixture() {
        const auto client = backend::createClient({.clock = &container.clock});
        client->setEndpoint(backend.addEndpoint().url("/v1")).setProject(sandbox::BackendOptions().projectId);
        container.overrideWithValue(appwriteClientProvider, AsyncValue<backend::Client>::data(client));
        container.overrideWithValue(connectionPlatformSourceProvider, rights);
        setCatalogue(AsyncValue<Servers>::data({first, second, wireGuard, unknown}));
        container.set(serverListCompleteProvider, true);
        folders = await(container.future(appDirectoriesProvider));
    }

    ~ConnectionFixture() override {
        core->release();
        settleBackground();
    }

    void setCatalogue(AsyncValue<Servers> state) { container.overrideWithValue(serverListProvider, state); }
    ConnectionNotifier& connection() { return container.notifier(connectionNotifierProvider); }
    AsyncValue<ConnectionStatus> state() { return container.read(connectionNotifierProvider); }
    ConnectionPhase phase() { return container.read(connectionPhaseProvider); }
    std::optional<QString> storedProfile() { return container.preferences->getString("active_core_profile_key"); }
    void select(const ServerEntity& choice) {
        await(container.notifier(selectedServerNotifierProvider).select(choice));
    }
    void toggle() { await(connection().toggleConnection()); }

    std::optional<ConnectionFailure> failure() {
        const ErrorPtr error = state().error();
        const auto* typed = errorAs<ConnectionFailure>(error);
        return typed ? std::optional(*typed) : std::nullopt;
    }

    void waitFor(const ConnectionStatus& status) {
        waitUntil(
            [&] { return state() == AsyncValue<ConnectionStatus>::data(status) && phase() == ConnectionPhase::idle; });
    }

    void connectTo(const ServerEntity& choice) {
        select(choice);
        toggle();
        waitFor(ConnectionStatus::connected());
    }

    bool coreRuns(const QString& part) {
        return core->isRunning() && QString::fromStdString(core->startedConfig()).contains(part);
    }

    QStringList startsAndStops() { return core.entries().filter(QRegularExpression("^(start|stop)$")); }

    const ServerEntity first = server("101", "trojan://secret-one@one.example:443");
    const ServerEntity second = server("102", "trojan://secret-two@two.example:443");
    const ServerEntity wireGuard{"103", "Finland", "", "wg://wg.example:1?publickey=p&enroll=node", true};
    const ServerEntity unknown{"104", "France", "", "pigeon://coo", true};

    LogRecorder log;
    sandbox::Backend backend;
    std::shared_ptr<Rights> rights = std::make_shared<Rights>();
    StoreContainer container;
    SandboxCore core{container};
    Directories folders;
};

} // namespace zz::test
