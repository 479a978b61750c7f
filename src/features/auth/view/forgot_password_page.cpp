#include "features/auth/view/forgot_password_page.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/widget/kit.h"
#include "features/auth/model/credential_rules.h"
#include "features/auth/model/refusal.h"
#include "features/auth/notifier/current_user.h"

namespace zz {

using namespace ui;

namespace {

QString failureText(const ErrorPtr& error, const Translations& t) {
    switch (refusalCode(error)) {
    case refusal::notFound:
        return t.auth.forgotPassword.userNotFound();
    case refusal::badRequest:
        return t.auth.forgotPassword.invalidEmail();
    case refusal::tooManyRequests:
        return t.auth.forgotPassword.tooManyRequests();
    default:
        return appwriteErrorText(error, t);
    }
}

} // namespace

Node ForgotPasswordPage::build() {
    const auto& t = texts().auth.forgotPassword;
    return page(NestedAppBar(t.title()),
                {emblem(Icon::lockReset).align(Align::center), heading(t.subtitle()).centered(),
                 label(t.description()).muted().centered(),
                 textField(email_, t.email()).icon(Icon::email).ltr().autofocus().enabled(!busy_),
                 filledButton(t.sendLink(), [this] { return handleRecovery(); }).busy(busy_),
                 textButton(t.back(), [this] { router().pop(); }).enabled(!busy_).align(Align::center)})
        .narrow();
}

Task<> ForgotPasswordPage::handleRecovery() {
    const QString email = email_.text().trimmed();
    if (busy_)
        co_return;
    if (email.isEmpty())
        co_return showSnackBar(texts().auth.forgotPassword.enterEmail());
    if (!matchesEmailPattern(email))
        co_return showSnackBar(texts().auth.forgotPassword.invalidEmail(), Tone::warning);

    busy_ = true;
    const Result<void> sent = co_await attempt(notifier(currentUserProvider).recoveryPassword(email));
    busy_ = false;
    if (!sent) {
        const Tone tone = backendAnswered(sent.error()) ? Tone::error : Tone::normal;
        co_return showSnackBar(failureText(sent.error(), texts()), tone);
    }
    showSnackBar(texts().auth.forgotPassword.successMsg(), Tone::success);
    router().pop();
}

} // namespace zz
