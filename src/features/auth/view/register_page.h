#pragma once
/// Creating an account.

#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class RegisterPage : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> handleRegister();
    bool passesLocalChecks(const QString& name, const QString& email);
    void clearAllFields();
    void backToLogin();

    ui::TextInput name_;
    ui::TextInput email_;
    ui::TextInput password_;
    ui::TextInput repeated_;
    ui::State<bool> busy_{this};
};

} // namespace zz
