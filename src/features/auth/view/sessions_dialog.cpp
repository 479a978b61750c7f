#include "features/auth/view/sessions_dialog.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/widget/kit.h"
#include "features/auth/model/session_description.h"
#include "features/auth/notifier/user_sessions.h"
#include "features/auth/view/account_elements.h"

namespace zz::ui {
namespace {

using Sessions = QList<backend::Session>;

constexpr Duration shortestWait = 300ms;

Icon iconOf(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::android:
        return Icon::android;
    case DeviceKind::apple:
        return Icon::apple;
    case DeviceKind::windows:
        return Icon::desktopWindows;
    case DeviceKind::other:
        break;
    }
    return Icon::devicesOther;
}

Node factLine(Icon icon, Label text) {
    return row({glyph(icon, Tone::muted, 14), text}).gap(gap::xs);
}

Node usageBar(qsizetype count) {
    return progressBar(std::min(1.0, double(count) / deviceLimit), count >= deviceLimit ? Tone::error : Tone::primary);
}

// These two are no members of the dialog: the user must hear of a failure even after closing it. Each tells whether
// this device is signed out now.

Task<bool> endSession(Scope scope, QString sessionId) {
    try {
        co_return co_await scope.notifier(userSessionsProvider).revokeSession(sessionId);
    } catch (...) {
        showFailure(scope, std::current_exception());
        scope.invalidate(userSessionsProvider);
        co_return false;
    }
}

Task<bool> endAllSessions(Scope scope) {
    const Result<void> ended = co_await attempt(scope.notifier(userSessionsProvider).revokeAllSessions());
    if (!ended)
        showFailure(scope, ended.error());
    co_return ended.has_value();
}

class SessionsManagementDialog : public Dialog<> {
public:
    void init() override {
        scope().invalidate(userSessionsProvider);
        wait_.start(shortestWait);
    }

    Node build() override {
        const auto& t = texts().account;
        const auto state = watch(userSessionsProvider);
        const bool isLoading = state.isLoading() || !wait_.isOver();
        const bool hasCount = !isLoading && state.hasValue();
        const qsizetype count = state.valueOr({}).size();
        return alertDialog(t.activeDevices())
            .trailing(when(hasCount, deviceCountBadge(count)))
            .header(when(hasCount, usageBar(count)))
            .body({isLoading ? waitingBody(t.checkingSessions()) : content(state)})
            .actions({textButton(t.close(), [this] { dismiss(); }),
                      when(hasCount && count > 0,
                           tonalButton(t.logoutAllUpper(), [this] { return revokeAll(); }).tone(Tone::error))});
    }

private:
    Node content(const AsyncValue<Sessions>& state) {
        const auto& t = texts().account;
        if (state.hasError()) {
            return failureBody(appwriteErrorText(state.error(), texts()), t.retry(),
                               [this] { scope().invalidate(userSessionsProvider); });
        }
        if (state.value().isEmpty())
            return label(t.noSessions()).centered();
        const auto item = [this](const backend::Session& session) { return sessionItem(session); };
        return column({each(state.value(), item, divider()), space(gap::xs), caption(t.devicesHint()).centered()});
    }

    Node sessionItem(const backend::Session& session) {
        const Translations& t = texts();
        const auto shown = SessionDescription::of(session, t);
        const QString activity = lastActivityText(session, clock().now(), t);
        const Node title = wrap(
            {label(shown.title).maxLines(1).bold(session.current).tone(session.current ? Tone::success : Tone::normal),
             when(session.current, tag(t.account.thisDevice(), Tone::success))});
        const Node facts =
            column({title, when(!shown.details.isEmpty(), caption(shown.details)),
                    factLine(Icon::language, caption(shown.address).ltr()),
                    when(!activity.isEmpty(), factLine(Icon::accessTime, caption(activity).maxLines(1)))})
                .gap(2)
                .expanded();
        return row({glyph(iconOf(shown.kind), session.current ? Tone::success : Tone::muted), facts,
                    iconButton(Icon::exitToApp, t.account.logout(), [this, id = session.id] { return revoke(id); })
                        .tone(Tone::error)})
            .gap(12)
            .key(session.id);
    }

    Task<> revoke(QString sessionId) {
        if (co_await endSession(scope(), sessionId))
            close();
    }

    Task<> revokeAll() {
        const auto& t = texts().account;
        const Confirmation question{.title = t.logoutAllDevices(),
                                    .message = t.logoutAllConfirm(),
                                    .confirm = t.logoutUpper(),
                                    .cancel = t.cancelUpper()};
        if (!co_await showConfirmationDialog(this, question))
            co_return;
        if (co_await endAllSessions(scope()))
            close();
    }

    MinimumWait wait_{this};
};

} // namespace

void showSessionsDialog(Context context) {
    detach(showDialog<SessionsManagementDialog>(context));
}

} // namespace zz::ui
