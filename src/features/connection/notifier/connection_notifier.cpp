#include "features/connection/notifier/connection_notifier.h"

#include "async/timing.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations.h"
#include "core/preferences/general_preferences.h"
#include "core/preferences/preferences_provider.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"
#include "features/config/server_config_generator.h"
#include "features/connection/data/connection_data_providers.h"
#include "features/connection/data/wg_enrollment.h"
#include "features/connection/notifier/active_core_profile.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"

#include <algorithm>

namespace zz {
namespace {

using ConnectionState = AsyncValue<ConnectionStatus>;

constexpr Duration serverListLimit = 12s;
constexpr Duration closeForExitLimit = 5s;
constexpr Duration reconnectPause = 500ms;
constexpr char profileKeyPreference[] = "active_core_profile_key";

std::shared_ptr<PreferencesStore> preferencesOf(const Scope& scope) {
    return scope.read(sharedPreferencesProvider).value();
}

bool cameUp(const ConnectionState& previous, const ConnectionState& next) {
    return previous.hasValue() && !previous.value().isConnected() && next.hasValue() && next.value().isConnected();
}

QString explain(const LinkRejection& rejection, const Translations& t) {
    const QString name = rejection.detail.value_or(QString());
    switch (rejection.kind) {
    case LinkRejectionKind::unknownScheme:
        return t.failure.singbox.unsupportedProtocol(name);
    case LinkRejectionKind::unsupportedTransport:
        return t.failure.singbox.unsupportedTransport(name);
    case LinkRejectionKind::unsupportedEncryption:
        return t.failure.singbox.unsupportedEncryption(name);
    case LinkRejectionKind::unsupportedFlow:
        return t.failure.singbox.unsupportedFlow(name);
    case LinkRejectionKind::malformed:
        break;
    }
    return t.failure.singbox.malformedServer();
}

} // namespace

const NotifierProvider<ConnectionNotifier> connectionNotifierProvider("connectionNotifier");

const Provider<AsyncValue<bool>> serviceRunningProvider("serviceRunning", [](Ref ref) {
    const ConnectionState connection = ref.watch(connectionNotifierProvider);
    if (connection.isLoading())
        return AsyncValue<bool>::loading();
    return AsyncValue<bool>::data(connection.isData() && connection.value().isConnected());
});

Task<bool> closeConnectionForExit(Scope scope) {
    co_return co_await timeout(*scope.read(clockProvider), closeForExitLimit,
                               scope.notifier(connectionNotifierProvider).close());
}

Stream<ConnectionStatus> ConnectionNotifier::build(Ref ref) {
    ref.listen(connectionNotifierProvider, [ref](const ConnectionState& previous, const ConnectionState& next) {
        if (cameUp(previous, next))
            detach(ref.notifier(hapticServiceProvider).heavyImpact());
    });
    ref.listen(selectedServerNotifierProvider, [this](const ServerEntity& server) {
        detach(warmUp(server));
        detach(reconnectForSelection(), "reconnecting to the selected server");
    });
    // So that the catalogue is there, and current, when the button is pressed.
    ref.listen(serverListProvider, [](const AsyncValue<Servers>&) {});
    restoreProfile();

    return ref.watch(connectionRepositoryProvider)->watchConnectionStatus().map([this](const ConnectionStatus& status) {
        onStatus(status);
        return status;
    });
}

std::optional<ConnectionStatus> ConnectionNotifier::status() const {
    const ConnectionState current = state();
    return current.hasValue() ? std::optional(current.value()) : std::nullopt;
}

bool ConnectionNotifier::isConnected() const {
    const auto current = status();
    return current && current->isConnected();
}

void ConnectionNotifier::onStatus(const ConnectionStatus& status) {
    logger().info("connection status: " + status.format());
    ref().set(serverUpdatesDeferredProvider, !status.isDisconnected());
}

void ConnectionNotifier::setPhase(ConnectionPhase phase) {
    try {
        ref().set(connectionPhaseProvider, phase);
    } catch (...) {
        logger().debug("фаза подготовки не выставилась: " + errorText(std::current_exception()));
    }
}

bool ConnectionNotifier::acceptsToggle() const {
    const ConnectionPhase phase = ref().read(connectionPhaseProvider);
    const auto current = status();
    if (phase != ConnectionPhase::idle)
        logger().info("Toggle ignored: preparing (" + nameOf(phase) + ')');
    else if (current && current->isSwitching())
        logger().info("Toggle ignored: core is " + current->format());
    else if (reconnectRunner_.isRunning())
        logger().info("Toggle ignored: reconnecting");
    else
        return true;
    return false;
}

bool ConnectionNotifier::closedSince(unsigned opening) const {
    return closed_ || opening != openings_;
}

bool ConnectionNotifier::isClosed(unsigned opening) const {
    const bool closed = closedSince(opening);
    if (closed)
        logger().info("Connect cancelled: the connection is closed");
    return closed;
}

Task<> ConnectionNotifier::toggleConnection() {
    if (!acceptsToggle())
        co_return;
    const unsigned opening = openings_;
    const bool wasConnected = isConnected();
    HapticService& haptics = ref().notifier(hapticServiceProvider);
    co_await (wasConnected ? haptics.mediumImpact() : haptics.lightImpact());
    if (acceptsToggle() && isConnected() == wasConnected)
        co_await (wasConnected ? stop() : connect(opening));
}

Task<> ConnectionNotifier::disconnect() {
    if (!isConnected())
        co_return;
    logger().info("Force disconnecting by external request (e.g., quitting app)");
    co_await stop();
}

Task<> ConnectionNotifier::applyChangesAndReconnect() {
    if (!isConnected())
        co_return;
    logger().info("Applying config option changes and reconnecting...");
    const unsigned opening = openings_;
    co_await stop();
    co_await connect(opening);
}

Task<bool> ConnectionNotifier::close() {
    closed_ = true;
    ref().read(connectionRepositoryProvider)->close();
    if (isConnected())
        logger().info("Force disconnecting by external request (e.g., quitting app)");
    // Behind a start under way, which the core cannot break off.
    const Outcome stopped =
        co_await startsAndStops_.add([this] { return coreMayRun_ ? stopCore() : completed(Outcome()); });
    if (!stopped)
        setError(std::make_exception_ptr(stopped.error()));
    co_return !coreMayRun_;
}

void ConnectionNotifier::reopen() {
    if (!closed_)
        return;
    closed_ = false;
    ++openings_;
    ref().read(connectionRepositoryProvider)->reopen();
    // A connect that the close ended may still wait for its servers or its node; the next press does not wait for it.
    setPhase(ConnectionPhase::idle);
    logger().info("The connection is open again");
}

Task<> ConnectionNotifier::connect(unsigned opening) {
    if (isClosed(opening))
        co_return;
    // Changed options and a changed server can each ask for one at the same time.
    if (ref().read(connectionPhaseProvider) != ConnectionPhase::idle) {
        logger().info("Connect skipped: another one is being prepared");
        co_return;
    }
    setPhase(ConnectionPhase::awaitingServers);
    const Result<Outcome> outcome = co_await attempt(prepareAndStart(opening));
    // Once the connection has been opened again, the phase is that of the connects begun since.
    if (opening == openings_)
        setPhase(ConnectionPhase::idle);
    if (!outcome)
        std::rethrow_exception(outcome.error());
    // A connect that was closed halfway is no failure of the user's.
    if (!*outcome && !closedSince(opening))
        setError(std::make_exception_ptr(outcome->error()));
}

Task<ConnectionNotifier::Outcome> ConnectionNotifier::prepareAndStart(unsigned opening) {
    if (const Task<> restored = ref().notifier(selectedServerNotifierProvider).restored(); !restored.isDone())
        co_await restored;
    if (isClosed(opening))
        co_return {};
    const ServerEntity server = ref().read(selectedServerNotifierProvider);
    const Translations t = ref().read(translationsProvider);
    logger().info("ПОПЫТКА ПОДКЛЮЧЕНИЯ С СЕРВЕРОМ: " + server.displayName(t));

    const Servers servers = co_await awaitServers();
    if (isClosed(opening))
        co_return {};
    if (servers.isEmpty()) {
        logger().warning("Server list is empty. Aborting connection.");
        co_return {};
    }

    const auto enrollment = ref().read(wgEnrollmentProvider);
    ServerConfigGenerator generator(*enrollment, ref().read(settingsProvider).core.latencyTestHost,
                                    *ref().read(randomProvider));
    const Servers targets = generator.selectTargets(servers, server);
    const QStringList nodes = ServerConfigGenerator::enrollNodesOf(targets);
    if (std::ranges::any_of(nodes, [&](const QString& node) { return !enrollment->credentials(node); }))
        setPhase(ConnectionPhase::enrollingNode);
    co_await enrollment->prepare(nodes);
    // The enrolment is not broken off, but what it gave goes no further.
    if (isClosed(opening))
        co_return {};

    if (const auto rejection = generator.rejectionFor(servers, server)) {
        logger().warning("server link rejected: " + nameOf(rejection->kind) + ' ' + rejection->detail.value_or(""));
        co_return std::unexpected(ConnectionFailure::invalidConfig(explain(*rejection, t)));
    }
    const QString config = generator.generateConfig(servers, server, t, targets);
    // The core would start with it, and the user would read "Connected" with no tunnel.
    if (config == ServerConfigGenerator::fallbackDocument) {
        logger().warning("No usable server is left in the configuration. Aborting connection.");
        co_return std::unexpected(ConnectionFailure::invalidConfig());
    }
    const QString key = ServerConfigGenerator::profileKey(true, server, servers).value();
    co_return co_await startsAndStops_.add([=, this] { return startCore(config, key, opening); });
}

Task<ConnectionNotifier::Servers> ConnectionNotifier::awaitServers() {
    try {
        co_return co_await timeout(*ref().read(clockProvider), serverListLimit, ref().future(serverListProvider));
    } catch (...) {
        logger().warning("server list is not ready (" + errorText(std::current_exception()) + ") — using what we have");
        co_return ref().read(serverListProvider).valueOr({});
    }
}

Task<ConnectionNotifier::Outcome> ConnectionNotifier::startCore(QString config, QString profileKey, unsigned opening) {
    if (isClosed(opening))
        co_return {};
    // After a press that came ahead of the core's first status, a stop that failed, or a crash. A core that could not
    // be stopped may still run, whatever the status says, since that may lag: it is not started on top of that.
    if (coreMayRun_) {
        if (Outcome stopped = co_await stopCore(); !stopped)
            co_return stopped;
        // The stop let a close in, which would find no core to stop and so keep the profile stored here.
        if (isClosed(opening))
            co_return {};
    }
    co_await rememberProfile(profileKey);
    if (isClosed(opening)) {
        // The close's stop came behind, and found no core to forget the profile of.
        co_await forgetProfile();
        co_return {};
    }
    setPhase(ConnectionPhase::startingCore);

    const auto repository = ref().read(connectionRepositoryProvider);
    const Outcome outcome = co_await repository->connect(config, ref().read(Preferences::disableMemoryLimit))();
    if (outcome) {
        coreMayRun_ = true;
    } else {
        logger().warning("error connecting", std::make_exception_ptr(outcome.error()));
        if (outcome.error().toString().contains("panic"))
            logger().error("core panic on connect: " + outcome.error().toString());
        co_await forgetProfile();
    }
    co_return outcome;
}

Task<> ConnectionNotifier::stop() {
    if (const Outcome stopped = co_await startsAndStops_.add([this] { return stopCore(); }); !stopped)
        setError(std::make_exception_ptr(stopped.error()));
}

Task<ConnectionNotifier::Outcome> ConnectionNotifier::stopCore() {
    const auto repository = ref().read(connectionRepositoryProvider);
    const Outcome outcome = co_await repository->disconnect()();
    if (outcome)
        coreMayRun_ = false;
    else
        logger().warning("error disconnecting", std::make_exception_ptr(outcome.error()));
    co_await forgetProfile();
    co_return outcome;
}

Task<> ConnectionNotifier::warmUp(ServerEntity server) {
    if (server.isAutomatic())
        co_return;
    try {
        if (const QStringList nodes = ServerConfigGenerator::enrollNodesOf({server}); !nodes.isEmpty())
            co_await ref().read(wgEnrollmentProvider)->warmUp(nodes);
    } catch (...) {
        logger().debug("заблаговременная выдача пира не удалась: " + errorText(std::current_exception()));
    }
}

Task<> ConnectionNotifier::reconnectForSelection() {
    if (!isConnected() || !profileChanged())
        co_return;
    if (reconnectRunner_.isRunning())
        logger().info("Reconnect already in progress, will repeat with last config");
    const auto stillConnected = [this] {
        if (!isConnected())
            logger().info("Reconnect dropped: connection is no longer active");
        return isConnected();
    };
    co_await reconnectRunner_.run([this] { return reconnect(); }, stillConnected);
}

Task<> ConnectionNotifier::reconnect() {
    logger().info("Configuration source changed, reconnecting with new config...");
    const unsigned opening = openings_;
    ref().set(switchingServerProvider, true);
    const OnExit switched(this, [this] { ref().set(switchingServerProvider, false); });
    co_await stop();
    co_await delay(*ref().read(clockProvider), reconnectPause);
    co_await connect(opening);
}

bool ConnectionNotifier::profileChanged() const {
    try {
        const auto key = ServerConfigGenerator::profileKey(ref().read(serverListCompleteProvider),
                                                           ref().read(selectedServerNotifierProvider),
                                                           ref().read(serverListProvider).valueOr({}));
        const auto stored = preferencesOf(ref())->getString(profileKeyPreference);
        if (!key && (!stored || ServerConfigGenerator::isAutoProfile(*stored))) {
            logger().info("Reconnect skipped: server list is incomplete");
            return false;
        }
        if (stored == key) {
            logger().info("Reconnect skipped: core already runs this profile (" + *key + ')');
            return false;
        }
        logger().info("Profile changed: " + stored.value_or("неизвестно") + " → " +
                      key.value_or("автоматический выбор"));
    } catch (...) {
        logger().warning("Could not compare active profile: " + errorText(std::current_exception()));
    }
    return true;
}

void ConnectionNotifier::restoreProfile() {
    try {
        if (const auto key = preferencesOf(ref())->getString(profileKeyPreference)) {
            ref().set(activeCoreProfileProvider, key);
            logger().info("Core profile from the previous session: " + *key);
        }
    } catch (...) {
        logger().warning("Could not restore the active profile: " + errorText(std::current_exception()));
    }
}

Task<> ConnectionNotifier::rememberProfile(QString key) {
    try {
        // First, since the home page must name the running server even when the disk is full.
        ref().set(activeCoreProfileProvider, key);
        co_await requireWritten(preferencesOf(ref())->setString(profileKeyPreference, key));
    } catch (...) {
        logger().warning("Could not remember the active profile: " + errorText(std::current_exception()));
    }
}

Task<> ConnectionNotifier::forgetProfile() {
    try {
        ref().set(activeCoreProfileProvider, std::nullopt);
        co_await requireWritten(preferencesOf(ref())->remove(profileKeyPreference));
    } catch (...) {
        logger().warning("Could not forget the active profile: " + errorText(std::current_exception()));
    }
}

} // namespace zz
