#pragma once
/// Asks for the mail that resets the password. It is pushed over the login page.

#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class ForgotPasswordPage : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> handleRecovery();

    ui::TextInput email_;
    ui::State<bool> busy_{this};
};

} // namespace zz
