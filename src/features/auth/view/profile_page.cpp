#include "features/auth/view/profile_page.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/widget/focus.h"
#include "core/widget/kit.h"
#include "features/auth/model/account_dates.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/view/account_elements.h"
#include "features/auth/view/account_paths.h"
#include "features/auth/view/edit_dialogs.h"
#include "features/auth/view/sessions_dialog.h"
#include "features/auth/view/subscription_card.h"

#include <QApplication>

namespace zz {

using namespace ui;

namespace {

constexpr char homePath[] = "/";
/// So that the focus has settled, and a control that has just appeared has its place.
constexpr Duration centringDelay = 150ms;

Tile actionTile(Icon icon, const QString& title, Action action) {
    return tile(title, std::move(action)).icon(icon).maxLines(2).chevron();
}

} // namespace

void ProfilePage::init() {
    connect(qApp, &QApplication::focusChanged, this, [this] { scrollToFocused(); });
}

Node ProfilePage::build() {
    const auto& t = texts().account;
    const auto state = watch(currentUserProvider);
    const std::optional<backend::User> user = state.valueOr(std::nullopt);
    if (!user) {
        if (!state.isLoading() && !leaving_)
            later([this] { router().go(accountPaths::login); });
        return page(NestedAppBar(t.pageTitle()), {SliverLoadingBodyPlaceholder()});
    }

    // So that the plans are on their way before their dialog opens.
    watch(availablePlansProvider);
    return page(NestedAppBar(t.pageTitle(),
                             {iconButton(Icon::logout, t.logoutTooltip(), [this] { return handleLogout(); })
                                  .busy(leaving_)
                                  .focus(logoutFocus_)}),
                {headline(user->name.isEmpty() ? t.userPlaceholder() : user->name).centered().maxLines(2),
                 when(!user->emailVerification, verificationCard()),
                 view<SubscriptionCard>(refreshFocus_, planFocus_).enabled(!leaving_), accountCard(*user),
                 actionsCard(*user).enabled(!leaving_)})
        .focusOnlyInView();
}

Node ProfilePage::verificationCard() {
    const auto& t = texts().account;
    return card({row({glyph(Icon::markEmailUnread, Tone::warning), subheading(t.verifyEmail()).expanded()}),
                 tonalButton(t.resendEmail(), [this] { return sendVerificationEmail(); })
                     .icon(Icon::send)
                     .focus(resendFocus_),
                 caption(t.checkSpamHint()).centered()})
        .border(Tone::warning);
}

Node ProfilePage::accountCard(const backend::User& user) {
    const Translations& t = texts();
    return card({subheading(t.account.accountInfo()), infoRow(Icon::email, "Email", user.email), divider(),
                 infoRow(Icon::verifiedUser, t.account.emailVerifiedLabel(),
                         user.emailVerification ? t.general.yes() : t.general.no()),
                 divider(), infoRow(Icon::calendarToday, t.account.registrationLabel(), formatDate(user.createdAt))});
}

Node ProfilePage::actionsCard(const backend::User& user) {
    const auto& t = texts().account;
    const auto sessions = watch(userSessionsProvider);
    const Node line = divider(gap::m);
    return tileCard(
        {actionTile(Icon::devices, t.sessionsTitle(), [this] { showSessionsDialog(this); })
             .subtitle(t.sessionsSubtitle())
             .trailing(when(sessions.hasValue(), [&] { return deviceCountBadge(sessions.value().size()); })),
         line,
         actionTile(Icon::edit, t.editName(), [this, name = user.name] { showEditNameDialog(this, name); })
             .focus(editNameFocus_),
         line,
         actionTile(Icon::alternateEmail, t.changeEmail(), [this] { showChangeEmailDialog(this); })
             .focus(changeEmailFocus_),
         line,
         actionTile(Icon::lock, t.changePassword(), [this] { showChangePasswordDialog(this); })
             .focus(changePasswordFocus_),
         line,
         actionTile(Icon::deleteForever, t.deleteAccount(), [this] { return handleDeleteAccount(); })
             .subtitle(t.deleteAccountSubtitle())
             .tone(Tone::error)});
}

void ProfilePage::scrollToFocused() {
    const FocusHandle* centred = nullptr;
    for (const FocusHandle* handle : {&logoutFocus_, &resendFocus_, &refreshFocus_, &planFocus_, &editNameFocus_,
                                      &changeEmailFocus_, &changePasswordFocus_}) {
        if (handle->hasFocus())
            centred = handle;
    }
    // A click leaves the control where the user clicked it.
    if (!centred || !isMounted() || QApplication::mouseButtons() != Qt::NoButton)
        return centring_.cancel();
    centring_ = clock().after(centringDelay, [handle = *centred] {
        if (handle.hasFocus())
            centreFocused();
    });
}

Task<> ProfilePage::sendVerificationEmail() {
    const Result<void> sent = co_await attempt(notifier(currentUserProvider).sendVerificationEmail());
    if (sent)
        showSnackBar(texts().account.emailSent());
    else
        showFailure(scope(), sent.error());
}

Task<> ProfilePage::handleLogout() {
    const auto& t = texts().account;
    const Confirmation question{
        .title = t.logout(), .message = t.logoutConfirm(), .confirm = t.logoutBtn(), .cancel = t.cancel()};
    if (!co_await showConfirmationDialog(this, question))
        co_return;

    leaving_ = true;
    co_await notifier(currentUserProvider).logout();
    router().go(homePath);
}

Task<> ProfilePage::handleDeleteAccount() {
    const Confirmation question{.title = texts().account.deleteAccountConfirmTitle(),
                                .message = texts().account.deleteAccountConfirmMsg(),
                                .confirm = texts().account.deleteAccountBtn(),
                                .cancel = texts().account.cancel(),
                                .icon = Icon::deleteForever,
                                .tone = Tone::error};
    if (!co_await showConfirmationDialog(this, question))
        co_return;

    leaving_ = true;
    co_await notifier(currentUserProvider).deleteAccount();
    const Translations& t = texts();
    if (const ErrorPtr error = read(currentUserProvider).error()) {
        leaving_ = false;
        co_return showSnackBar(t.account.deleteAccountError().replace("{error}", appwriteErrorText(error, t)));
    }
    showSnackBar(t.account.deleteAccountDone());
    router().go(homePath);
}

} // namespace zz
