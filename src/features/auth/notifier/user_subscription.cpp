#include "features/auth/notifier/user_subscription.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/utils/uri_utils.h"
#include "features/auth/data/commerce_documents.h"
#include "features/auth/data/payment_request.h"
#include "features/auth/notifier/current_user.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz {
namespace {

/// The user counts also when a failed operation merely carries it: a mistyped password ends no subscription.
std::optional<QString> userIdIn(const AsyncValue<std::optional<backend::User>>& state) {
    const std::optional<backend::User> user = state.valueOr(std::nullopt);
    return user ? std::optional(user->id) : std::nullopt;
}

} // namespace

Task<std::optional<AccountSubscription>> UserSubscription::build(Ref ref) {
    if (!ref.read(currentUserProvider).hasValue())
        co_await attempt(ref.future(currentUserProvider));
    const std::optional<QString> userId = ref.watch(currentUserProvider, userIdIn);
    if (!userId)
        co_return std::nullopt;

    // Without a client the attempts fail like any others.
    co_await attempt(ref.watchFuture(appwriteClientProvider));
    co_return co_await fetchNewestSubscription(ref, *userId);
}

Task<> UserSubscription::refreshSubscription() {
    ref().invalidate(userSubscriptionProvider);
    co_await attempt(Scope(ref()).future(userSubscriptionProvider));
}

Task<QString> UserSubscription::initiateSubscription(QString planId, QString functionId, QString method) {
    const std::optional<QString> userId = userIdIn(ref().read(currentUserProvider));
    if (!userId)
        throw Error("User not logged in.");
    co_return co_await requestPaymentUrl(
        ref(), {.userId = *userId, .planId = planId, .functionId = functionId, .method = method});
}

Task<QString> UserSubscription::startPayment(QString planId, PaymentMethod method) {
    const QString url = co_await initiateSubscription(planId, method.functionId, method.method);
    detach(ref().read(uriUtilsProvider).tryLaunch(QUrl(url)), "opening the payment page");
    co_return url;
}

Task<> UserSubscription::reloadServersAfter(Task<> refresh) {
    co_await refresh;
    ref().invalidate(serverListProvider);
    co_await ref().future(serverListProvider);
}

const NotifierProvider<UserSubscription> userSubscriptionProvider("userSubscription");

} // namespace zz
