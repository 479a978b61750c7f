#pragma once
/// The signed-in account: its subscription, its facts and what can be done with it. A guest is sent to the login page.

#include "backend_sdk/models.h"
#include "core/widget/view.h"

namespace zz {

class ProfilePage : public ui::View {
public:
    ui::Node build() override;

private:
    ui::Node verificationCard();
    ui::Node accountCard(const backend::User& user);
    ui::Node actionsCard(const backend::User& user);

    Task<> sendVerificationEmail();
    Task<> handleLogout();
    Task<> handleDeleteAccount();

    /// While a sign-out or deletion of this page runs. That one decides where the user goes next.
    ui::State<bool> leaving_{this};
};

} // namespace zz
