#pragma once
/// Signing in with an e-mail address and a password. Whoever is signed in already is sent on to the profile.

#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class LoginPage : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> handleLogin();
    bool passesLocalChecks(const QString& email, const QString& password);

    ui::TextInput email_;
    ui::TextInput password_;
    ui::State<bool> busy_{this};
};

} // namespace zz
