#include "app/account_routes.h"

#include "core/widget/kit.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_paths.h"
#include "features/auth/view/email_verified_page.h"
#include "features/auth/view/forgot_password_page.h"
#include "features/auth/view/login_page.h"
#include "features/auth/view/profile_page.h"
#include "features/auth/view/register_page.h"

namespace zz {
namespace {

using namespace ui;

/// Reads the account again, now with the address confirmed, and shows it.
class VerifiedLinkPage final : public View {
public:
    void init() override {
        later([this] {
            scope().invalidate(currentUserProvider);
            router().go(accountPaths::profile);
        });
    }

    Node build() override { return column({ring().align(Align::center)}).justify(Align::center); }
};

template <class Page> Route routeTo(const char* path, bool inShell = true) {
    return {path, [](const Location&) { return view<Page>(); }, inShell};
}

} // namespace

std::vector<Route> accountRoutes() {
    return {
        routeTo<LoginPage>(accountPaths::login),
        routeTo<RegisterPage>(accountPaths::registration),
        routeTo<ForgotPasswordPage>(accountPaths::forgotPassword),
        routeTo<ProfilePage>(accountPaths::profile),
        routeTo<EmailVerifiedHandlerPage>(accountPaths::emailVerified),
        routeTo<VerifiedLinkPage>(verifiedLinkPath, false),
    };
}

} // namespace zz
