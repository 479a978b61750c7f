#pragma once
/// The profile's card about the subscription, from which a purchase starts.

#include "core/widget/view.h"
#include "features/auth/model/account_subscription.h"

namespace zz::ui {

class SubscriptionCard : public View {
public:
    /// For the page around it, which scrolls to these two when they gain the focus.
    void setProps(FocusHandle refresh, FocusHandle plan) {
        refreshFocus_ = std::move(refresh);
        planFocus_ = std::move(plan);
    }
    Node build() override;

private:
    Node content();
    Node activeContent(const AccountSubscription& subscription);
    Node expiredContent(const AccountSubscription& subscription);
    Node noSubscriptionContent();
    Node actionButtons(const QString& mainText, Icon mainIcon = Icon::none);

    Task<> refresh();
    Task<> buy();

    State<bool> refreshing_{this};
    FocusHandle refreshFocus_;
    FocusHandle planFocus_;
};

} // namespace zz::ui
