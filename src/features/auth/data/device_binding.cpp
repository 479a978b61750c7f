#include "features/auth/data/device_binding.h"

#include "core/appwrite/account_preferences.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "core/device/device_identity.h"
#include "core/logger/logger.h"

#include <QSet>

#include <algorithm>

namespace zz {
namespace {

constexpr char preferenceKey[] = "device_sessions";

/// The preference is a text that holds a JSON object, from device id to session id.
Json bindingsIn(const Json& preferences) {
    const QString text = asText(member(preferences, preferenceKey)).value_or(QString());
    const std::optional<Json> stored = parseJson(text.toUtf8());
    Json bindings = Json::object();
    if (stored && stored->is_object()) {
        for (const auto& [device, session] : stored->items()) {
            if (session.is_string())
                bindings[device] = session;
        }
    }
    return bindings;
}

struct Run {
    Scope scope;
    std::function<bool()> isSameSession;
    std::optional<QString> deviceId;
    QString currentSession = {};
    QSet<QString> liveSessions = {};
    bool pruned = false;
};

Task<> prunePreviousSession(std::shared_ptr<Run> run, Json bindings) {
    const auto previous = run->deviceId ? asText(member(bindings, run->deviceId->toStdString())) : std::nullopt;
    if (!previous || *previous == run->currentSession || !run->liveSessions.contains(*previous))
        co_return;
    try {
        co_await limited(run->scope, run->scope.read(appwriteAccountProvider).deleteSession(*previous),
                         optionalCallLimit);
        run->liveSessions.remove(*previous);
        run->pruned = true;
    } catch (...) {
        Logger::auth().warning("Failed to prune duplicate session: " + errorText(std::current_exception()));
    }
}

Json updatedBindings(const Run& run, const Json& bindings) {
    Json updated = Json::object();
    for (const auto& [device, session] : bindings.items()) {
        if (run.liveSessions.contains(*asText(session)))
            updated[device] = session;
    }
    if (run.deviceId)
        updated[run.deviceId->toStdString()] = run.currentSession;
    return updated;
}

Task<std::optional<Json>> rebind(std::shared_ptr<Run> run, Json preferences) {
    const Json bindings = bindingsIn(preferences);
    if (run->isSameSession())
        co_await prunePreviousSession(run, bindings);
    if (!run->isSameSession())
        co_return std::nullopt;

    const Json updated = updatedBindings(*run, bindings);
    if (updated == bindings) {
        Logger::auth().debug("Device binding unchanged — prefs write skipped");
        co_return std::nullopt;
    }
    preferences[preferenceKey] = dumpJson(updated).toStdString();
    co_return std::optional<Json>(std::in_place, std::move(preferences));
}

Task<bool> bind(Scope scope, std::function<bool()> isSameSession) {
    const auto run = std::make_shared<Run>(Run{scope, isSameSession, co_await scope.read(deviceIdProvider)()});
    const backend::SessionList list = co_await limited(scope, scope.read(appwriteAccountProvider).listSessions());
    const auto current = std::ranges::find_if(list.sessions, &backend::Session::current);
    if (current == list.sessions.end())
        co_return false;
    run->currentSession = current->id;
    for (const backend::Session& session : list.sessions)
        run->liveSessions << session.id;

    const PreferencesUpdate update = co_await scope.read(accountPreferencesProvider)->update([run](Json preferences) {
        return rebind(run, std::move(preferences));
    });
    if (update.outcome == PreferencesUpdate::Outcome::writeFailed)
        Logger::auth().warning("Failed to save device binding: " + errorText(update.error));
    if (run->pruned)
        Logger::auth().info("Pruned 1 duplicate session(s) of this device");
    co_return run->pruned;
}

} // namespace

const Provider<LazyTask<std::optional<QString>>> deviceIdProvider("deviceId", [](Ref) { return &DeviceIdentity::id; });

Task<bool> bindDeviceAndPruneSessions(Scope scope, std::function<bool()> isSameSession) {
    const Result<bool> pruned = co_await attempt(bind(scope, std::move(isSameSession)));
    if (!pruned)
        Logger::auth().warning("Device session binding skipped: " + errorText(pruned.error()));
    co_return pruned.value_or(false);
}

} // namespace zz
