#pragma once
/// The signed-in account: its subscription, its facts and what can be done with it. A guest is sent to the login page.

#include "backend_sdk/models.h"
#include "core/widget/view.h"

namespace zz {

class ProfilePage : public ui::View {
public:
    void init() override;
    ui::Node build() override;

private:
    ui::Node verificationCard();
    ui::Node accountCard(const backend::User& user);
    ui::Node actionsCard(const backend::User& user);

    Task<> sendVerificationEmail();
    Task<> handleLogout();
    Task<> handleDeleteAccount();
    /// Glides the control that has just gained the focus to the middle of the page, a moment later, when it is one of
    /// those that the page centres. Any other is only brought into view.
    void scrollToFocused();

    /// While a sign-out or deletion of this page runs. That one decides where the user goes next.
    ui::State<bool> leaving_{this};

    ui::FocusHandle logoutFocus_;
    ui::FocusHandle resendFocus_;
    ui::FocusHandle refreshFocus_;
    ui::FocusHandle planFocus_;
    ui::FocusHandle editNameFocus_;
    ui::FocusHandle changeEmailFocus_;
    ui::FocusHandle changePasswordFocus_;
    Timer centring_;
};

} // namespace zz
