#include "features/auth/view/register_page.h"

#include "async/timing.h"
#include "core/settings/settings.h"
#include "core/widget/kit.h"
#include "features/auth/model/credential_rules.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_elements.h"
#include "features/auth/view/account_paths.h"

namespace zz {

using namespace ui;

Node RegisterPage::build() {
    const auto& t = texts().auth.register_;
    return page(NestedAppBar(t.title(), {menuButton({{t.clearAllFields(), [this] { clearAllFields(); }}})}),
                {emblem(Icon::personAdd).align(Align::center), heading(t.createAccount()).centered(),
                 textField(name_, t.name()).icon(Icon::person).autofocus().enabled(!busy_),
                 textField(email_, t.email()).icon(Icon::email).ltr().enabled(!busy_),
                 textField(password_, t.password()).hint(t.passwordHint()).icon(Icon::lock).password().enabled(!busy_),
                 textField(repeated_, t.repeatPassword()).icon(Icon::lockOutline).password().enabled(!busy_),
                 space(gap::xs),
                 filledButton(t.registerBtn(), [this] { return handleRegister(); }).busy(busy_).key("submit"),
                 row({label(t.haveAccount()).muted(), textButton(t.login(), [this] { backToLogin(); }).enabled(!busy_)})
                     .gap(0)
                     .justify(Align::center)})
        .gap(gap::s)
        .narrow();
}

Task<> RegisterPage::handleRegister() {
    constexpr Duration pauseBeforeProfile = 2s;
    const QString name = name_.text().trimmed();
    const QString email = email_.text().trimmed();
    if (busy_ || !passesLocalChecks(name, email))
        co_return;

    busy_ = true;
    const Result<void> done = co_await attempt(notifier(currentUserProvider).register_(email, password_.text(), name));
    if (!done) {
        showFailure(scope(), done.error(), Tone::error);
        busy_ = false;
        co_return;
    }
    const auto& t = texts().auth.register_;
    showSnackBar(t.successMsg() + '\n' + t.checkInboxMsg(), Tone::success, longSnackBarDuration);
    co_await delay(clock(), pauseBeforeProfile);
    router().go(accountPaths::profile);
}

bool RegisterPage::passesLocalChecks(const QString& name, const QString& email) {
    const auto& t = texts().auth;
    const QString password = password_.text();
    if (name.isEmpty() || email.isEmpty() || password.isEmpty() || repeated_.text().isEmpty())
        showSnackBar(t.register_.fillAllFields());
    else if (isBlockedEmailDomain(email, read(settingsProvider).account.blockedEmailDomains))
        showSnackBar(t.blockedEmailDomain(), Tone::error);
    else if (password != repeated_.text())
        showSnackBar(t.register_.passwordsNotMatch());
    else if (password.size() < minPasswordLength)
        showSnackBar(t.register_.passwordMin8());
    else
        return true;
    return false;
}

void RegisterPage::clearAllFields() {
    for (const TextInput* input : {&name_, &email_, &password_, &repeated_})
        input->clear();
}

void RegisterPage::backToLogin() {
    if (router().canPop())
        router().pop();
    else
        router().go(accountPaths::login);
}

} // namespace zz
