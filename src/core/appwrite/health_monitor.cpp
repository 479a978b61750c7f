#include "core/appwrite/health_monitor.h"

#include "async/timing.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

constexpr auto checkSpacing = 30s;
constexpr auto healthLimit = 5s;

/// An error of the backend's own is an answer too.
Task<bool> apiAlive(Clock& clock, backend::Client client) {
    const auto answer =
        co_await attempt(timeout(clock, healthLimit, client->call(backend::HttpMethod::get, "/health")));
    if (answer)
        co_return true;
    const auto* refusal = errorAs<backend::AppwriteException>(answer.error());
    co_return (refusal && refusal->code().value_or(0) > 0);
}

} // namespace

const Provider<std::shared_ptr<AppwriteHealthMonitor>>
    appwriteHealthMonitorProvider("appwriteHealthMonitor",
                                  [](Ref ref) { return std::make_shared<AppwriteHealthMonitor>(ref); });

Task<> AppwriteHealthMonitor::reportUnreachable() {
    const Duration now = scope_.read(clockProvider)->elapsed();
    if (busy_ || (lastAttempt_ && now - *lastAttempt_ < checkSpacing))
        co_return;
    lastAttempt_ = now;
    busy_ = true;
    co_await attempt(check());
    busy_ = false;
}

Task<> AppwriteHealthMonitor::check() {
    if (scope_.read(appwriteOfflineModeProvider))
        co_return;
    const AsyncValue<backend::Client> state = scope_.read(appwriteClientProvider);
    if (state.hasError())
        co_return co_await reconnect();
    if (state.isLoading() || state.value()->endpoint().isEmpty())
        co_return;

    const backend::Client client = state.value();
    if (co_await apiAlive(*scope_.read(clockProvider), client)) {
        Logger::bootstrap().debug("Запрос не прошёл, но ответ получен");
        co_return;
    }
    Logger::bootstrap().warning("Текущий маршрут не отвечает — переключаюсь на другой");
    scope_.set(appwriteFailedEndpointProvider, client->endpoint());
    co_await reconnect();
}

Task<> AppwriteHealthMonitor::reconnect() {
    scope_.invalidate(appwriteClientProvider);
    const auto client = co_await attempt(scope_.future(appwriteClientProvider));
    if (client) {
        Logger::bootstrap().info("✅ Переключение на другой маршрут выполнено");
    } else {
        Logger::bootstrap().warning("Переключение маршрута не удалось (" + errorTypeName(client.error()) +
                                    ") — повтор позже");
    }
}

} // namespace zz
