#include "core/appwrite/account_probe.h"

#include "async/timing.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

constexpr auto probeLimit = 15s;
constexpr int unauthorized = 401;

Task<AccountSnapshot> askServer(Scope scope) {
    const auto user =
        co_await attempt(timeout(*scope.read(clockProvider), probeLimit, scope.read(appwriteAccountProvider).get()));
    if (user)
        co_return AccountSnapshot{.user = *user};
    const auto* refusal = errorAs<backend::AppwriteException>(user.error());
    if (refusal && refusal->code() == unauthorized)
        co_return AccountSnapshot{.guest = true};
    co_return AccountSnapshot{.error = user.error()};
}

} // namespace

const Provider<std::shared_ptr<AccountProbe>> accountProbeProvider("accountProbe", [](Ref ref) {
    return std::make_shared<AccountProbe>(*ref.read(clockProvider), [ref] { return askServer(ref); });
});

Task<AccountSnapshot> AccountProbe::get(Duration maxAge, const QString& reason) {
    const WallTime now = clock_.wallTime();
    if (cached_ && cached_->at <= now && now - cached_->at < maxAge) {
        Logger::auth().debug("Проверка учётной записи не нужна (" + reason + "): ответ свежий");
        return completed(cached_->snapshot);
    }
    if (!inFlight_ || inFlight_->isDone())
        inFlight_ = fetch(reason);
    return *inFlight_;
}

void AccountProbe::invalidate() {
    cached_.reset();
    inFlight_.reset();
    ++generation_;
}

Task<AccountSnapshot> AccountProbe::fetch(QString reason) {
    const quint64 generation = generation_;
    AccountSnapshot snapshot;
    try {
        snapshot = co_await fetcher_();
    } catch (...) {
        snapshot.error = std::current_exception();
    }
    if (!snapshot.error && generation == generation_)
        cached_ = Cached{snapshot, clock_.wallTime()};
    const char* answer = snapshot.user ? "аккаунт" : snapshot.guest ? "гость" : "ответа нет";
    Logger::auth().debug("Проверка учётной записи выполнена (" + reason + "): " + answer);
    co_return snapshot;
}

} // namespace zz
