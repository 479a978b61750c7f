#include "features/auth/view/edit_dialogs.h"

#include "core/settings/settings.h"
#include "core/widget/kit.h"
#include "features/auth/model/credential_rules.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_elements.h"

namespace zz::ui {
namespace {

class EditNameDialog : public Dialog<> {
public:
    explicit EditNameDialog(QString name) : name_(std::move(name)) {}

    Node build() override {
        const auto& t = texts().account;
        return alertDialog(t.editName())
            .body({textField(name_, t.newName()).autofocus()})
            .actions(
                {textButton(t.cancel(), [this] { dismiss(); }), filledButton(t.save(), [this] { return save(); })});
    }

private:
    Task<> save() {
        co_await notifier(currentUserProvider).updateName(name_.text().trimmed());
        close();
    }

    TextInput name_;
};

/// No member of the dialog: the user must hear of a failure even after closing it.
Task<bool> changePassword(Scope scope, QString password, QString oldPassword) {
    co_await scope.notifier(currentUserProvider).updatePassword(password, oldPassword);
    const ErrorPtr error = scope.read(currentUserProvider).error();
    if (error)
        showFailure(scope, error);
    co_return !error;
}

class ChangePasswordDialog : public Dialog<> {
public:
    Node build() override {
        const auto& t = texts().account;
        return alertDialog(t.changePassword())
            .body({textField(current_, t.currentPassword()).password(false).autofocus(),
                   textField(new_, t.newPassword()).password(false)})
            .actions(
                {textButton(t.cancel(), [this] { dismiss(); }), filledButton(t.change(), [this] { return change(); })});
    }

private:
    Task<> change() {
        if (co_await changePassword(scope(), new_.text(), current_.text()))
            close();
    }

    TextInput current_;
    TextInput new_;
};

/// No member of the dialog: a changed address must get its mail even if that is closed in between.
Task<> changeEmail(Scope scope, QString email, QString password) {
    co_await scope.notifier(currentUserProvider).updateEmail(email, password);
    co_await scope.notifier(currentUserProvider).sendVerificationEmail();
}

class ChangeEmailDialog : public Dialog<> {
public:
    Node build() override {
        const auto& t = texts().account;
        return alertDialog(t.changeEmail())
            .body({textField(email_, t.newEmail()).ltr().autofocus(),
                   textField(password_, t.currentPassword()).password(false)})
            .actions({textButton(t.cancel(), [this] { dismiss(); }),
                      filledButton(t.change(), [this] { return change(); }).busy(busy_)});
    }

private:
    Task<> change() {
        const QString email = email_.text().trimmed();
        if (busy_)
            co_return;
        if (isBlockedEmailDomain(email, read(settingsProvider).account.blockedEmailDomains))
            co_return showSnackBar(texts().auth.blockedEmailDomain(), Tone::error);

        busy_ = true;
        const auto changed = co_await attempt(changeEmail(scope(), email, password_.text()));
        busy_ = false;
        if (!changed)
            co_return showFailure(scope(), changed.error());
        showSnackBar(texts().account.emailChangedMsg(), Tone::normal, longSnackBarDuration);
        close();
    }

    TextInput email_;
    TextInput password_;
    State<bool> busy_{this};
};

} // namespace

void showEditNameDialog(Context context, QString currentName) {
    detach(showDialog<EditNameDialog>(context, std::move(currentName)));
}

void showChangePasswordDialog(Context context) {
    detach(showDialog<ChangePasswordDialog>(context));
}

void showChangeEmailDialog(Context context) {
    detach(showDialog<ChangeEmailDialog>(context));
}

} // namespace zz::ui
