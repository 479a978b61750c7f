/// The signed-in account's newest subscription, and paying for one. The payment itself happens in the browser; the
/// app learns of it only by reading the subscription again.
#pragma once

#include "core/state/notifier.h"
#include "features/auth/model/account_subscription.h"
#include "features/auth/model/payment_method.h"

namespace zz {

/// The operations live here, not in the dialogs, so that closing one does not end them.
class UserSubscription : public AsyncNotifier<std::optional<AccountSubscription>> {
public:
    Task<std::optional<AccountSubscription>> build(Ref ref) override;

    /// Never fails: a failed read becomes the state.
    Task<> refreshSubscription();

    /// Has an invoice made, and gives the https address of its page.
    Task<QString> initiateSubscription(QString planId, QString functionId, QString method);
    /// `initiateSubscription`, and the page is opened in the browser.
    Task<QString> startPayment(QString planId, PaymentMethod method);
    /// Fetches the server catalogue for the subscription that `refresh` brings. Fails when that fetch does.
    Task<> reloadServersAfter(Task<> refresh);
};

extern const NotifierProvider<UserSubscription> userSubscriptionProvider;

} // namespace zz
