#include "features/auth/notifier/offers.h"

#include "base/encoding.h"
#include "core/app_info/app_info.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/logger/logger.h"
#include "features/auth/data/commerce_documents.h"

namespace zz {
namespace {

Task<QList<Plan>> buildPlans(Ref ref) {
    // Without a client the attempts fail like any others.
    co_await attempt(ref.watchFuture(appwriteClientProvider));
    co_return (co_await attempt(fetchPlans(ref))).value_or(QList<Plan>());
}

Task<QList<PaymentMethod>> buildPaymentMethods(Ref ref) {
    const Result<AppInfoEntity> info = co_await attempt(ref.watchFuture(appInfoProvider));
    try {
        co_await ref.watchFuture(appwriteClientProvider);
        co_return co_await fetchPaymentMethods(ref, info ? parseInteger(info->buildNumber) : std::nullopt);
    } catch (...) {
        Logger::app().error("Способы оплаты: читаем запасной список (" + errorText(std::current_exception()) + ')');
        co_return fallbackPaymentMethods();
    }
}

} // namespace

const AsyncProvider<QList<Plan>> availablePlansProvider("availablePlans", buildPlans);

const AsyncProvider<QList<PaymentMethod>> paymentMethodsProvider("paymentMethods", buildPaymentMethods,
                                                                 Lifetime::autoDispose);

} // namespace zz
