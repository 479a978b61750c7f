#include "features/auth/view/subscription_card.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/widget/kit.h"
#include "features/auth/model/account_dates.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/auth/view/account_elements.h"
#include "features/auth/view/payment_method_dialog.h"
#include "features/auth/view/payment_process_dialog.h"
#include "features/auth/view/plans_dialog.h"
#include "features/auth/view/premium.h"

namespace zz::ui {

Node SubscriptionCard::build() {
    const auto& t = texts().account;
    return card({row({subheading(t.subscriptionTitle()).expanded(),
                      iconButton(Icon::refresh, t.refreshSubscriptionTooltip(), [this] { return refresh(); })
                          .busy(refreshing_)
                          .focus(refreshFocus_)}),
                 content()})
        .padding(gap::m, gap::s, gap::m, gap::m);
}

Node SubscriptionCard::content() {
    const auto state = watch(userSubscriptionProvider);
    if (state.hasError()) {
        return failureBody(appwriteErrorText(state.error(), texts()), texts().account.retry(),
                           [this] { scope().invalidate(userSubscriptionProvider); });
    }
    if (state.isLoading() && !state.isRefreshing())
        return waitingBody();

    const std::optional<AccountSubscription>& subscription = state.value();
    if (!subscription)
        return noSubscriptionContent();
    const bool isCurrent = subscription->isActive(clock().now()) || subscription->isFree();
    return isCurrent ? activeContent(*subscription) : expiredContent(*subscription);
}

Node SubscriptionCard::activeContent(const AccountSubscription& subscription) {
    const auto& t = texts().account;
    const bool isFree = subscription.isFree();
    const bool hasEnd = !isFree && subscription.endDate;
    return column(
        {infoRow(isFree ? Icon::starBorder : Icon::star, t.currentPlanLabel(), isFree ? t.planFree() : t.planPremium()),
         divider(),
         infoRow(Icon::calendarToday, t.validUntilLabel(),
                 hasEnd ? formatDate(*subscription.endDate) : t.lifetimeValue()),
         actionButtons(isFree ? t.upgradeToPremium() : t.renewPremium(), Icon::upgrade)});
}

Node SubscriptionCard::expiredContent(const AccountSubscription& subscription) {
    const auto& t = texts().account;
    const QString date = subscription.endDate ? formatDate(*subscription.endDate) : QString();
    return column({infoRow(Icon::timerOff, t.subscriptionStatusLabel(),
                           t.subscriptionExpired().replace("{date}", date).trimmed()),
                   actionButtons(t.resumeAccess())});
}

Node SubscriptionCard::noSubscriptionContent() {
    const auto& t = texts().account;
    return column({infoRow(Icon::errorOutline, t.subscriptionStatusLabel(), t.subscriptionNotFound()),
                   actionButtons(t.choosePlan())});
}

Node SubscriptionCard::actionButtons(const QString& mainText, Icon mainIcon) {
    return row({filledButton(mainText, [this] { return buy(); }).icon(mainIcon).focus(planFocus_).expanded(),
                outlinedButton(texts().premium.benefitsBtn(), [this] { showPremiumBenefitsDialog(this); })
                    .icon(Icon::autoAwesome)})
        .orColumn()
        .padding(0, gap::xs, 0, 0)
        .key("actions");
}

Task<> SubscriptionCard::refresh() {
    refreshing_ = true;
    co_await notifier(userSubscriptionProvider).refreshSubscription();
    refreshing_ = false;
}

Task<> SubscriptionCard::buy() {
    const std::optional<Plan> plan = co_await showPlansDialog(this);
    if (!plan)
        co_return;
    const std::optional<PaymentMethod> method = co_await showPaymentMethodDialog(this, plan->currency);
    if (!method)
        co_return;
    if (method->notice && !co_await showPaymentNoticeDialog(this))
        co_return;
    showPaymentProcessDialog(this, plan->id, *method);
}

} // namespace zz::ui
