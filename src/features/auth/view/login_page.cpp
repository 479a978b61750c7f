#include "features/auth/view/login_page.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/widget/kit.h"
#include "features/auth/model/credential_rules.h"
#include "features/auth/model/refusal.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_paths.h"
#include "features/auth/view/premium.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz {

using namespace ui;

namespace {

QString badRequestText(const QString& message, const Translations& t) {
    if (message.contains("email"))
        return t.auth.login.invalidEmail();
    return message.contains("password") ? t.auth.login.weakPassword() : t.auth.login.invalidRequest();
}

QString failureText(const ErrorPtr& error, const Translations& t) {
    switch (refusalCode(error)) {
    case refusal::badRequest:
        return badRequestText(errorAs<Error>(error)->message(), t);
    case refusal::unauthorized:
        return t.auth.login.invalidCredentials();
    case refusal::tooManyRequests:
        return t.auth.login.tooManyRequests();
    default:
        return appwriteErrorText(error, t);
    }
}

} // namespace

Node LoginPage::build() {
    const Translations& t = texts();
    const auto user = watch(currentUserProvider);
    if (user.isData() && user.value() && !busy_)
        later([this] { router().go(accountPaths::profile); });

    const auto submit = [this] { return handleLogin(); };
    return page(NestedAppBar(t.auth.login.title()),
                {emblem(Icon::vpnKey).align(Align::center), heading(t.auth.login.subtitle()).centered(),
                 textField(email_, t.auth.login.email()).icon(Icon::email).ltr().autofocus().enabled(!busy_),
                 textField(password_, t.auth.register_.password())
                     .icon(Icon::lock)
                     .password()
                     .onSubmitted(submit)
                     .enabled(!busy_),
                 textButton(t.auth.login.forgotPassword(), [this] { router().push(accountPaths::forgotPassword); })
                     .align(Align::end),
                 filledButton(t.auth.login.loginBtn(), submit).busy(busy_).key("submit"), space(gap::xs),
                 PremiumSignUpCard(
                     t, busy_, [this] { router().go(accountPaths::registration); },
                     [this] { showPremiumBenefitsDialog(this); })})
        .gap(gap::s)
        .narrow();
}

Task<> LoginPage::handleLogin() {
    const QString email = email_.text().trimmed();
    const QString password = password_.text();
    if (busy_ || !passesLocalChecks(email, password))
        co_return;

    unfocus();
    busy_ = true;
    bool failed = false;
    try {
        co_await notifier(currentUserProvider).login(email, password);
        // The sign-in has invalidated the catalogue, so this is the new account's.
        co_await scope().future(serverListProvider);
        showSnackBar(texts().auth.login.successMsg(), Tone::success);
        router().go(accountPaths::profile);
    } catch (...) {
        showSnackBar(failureText(std::current_exception(), texts()), Tone::error);
        failed = true;
    }
    busy_ = false;
    // After the rebuild that enables the field again, so that the next try is typed straight over the last.
    if (failed)
        password_.focusAndSelect();
}

bool LoginPage::passesLocalChecks(const QString& email, const QString& password) {
    const auto& t = texts().auth.login;
    if (email.isEmpty() || password.isEmpty()) {
        showSnackBar(t.fillAllFields());
    } else if (!matchesEmailPattern(email)) {
        showSnackBar(t.invalidEmail(), Tone::warning);
        email_.focus();
    } else if (password.size() < minPasswordLength) {
        showSnackBar(t.passwordMin8(), Tone::warning);
        password_.focus();
    } else {
        return true;
    }
    return false;
}

} // namespace zz
