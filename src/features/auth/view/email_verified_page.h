#pragma once
/// Where the user lands after confirming the e-mail address on the web site: reads the account again and moves on.

#include "core/widget/view.h"

namespace zz {

class EmailVerifiedHandlerPage : public ui::View {
public:
    void init() override;
    ui::Node build() override;

private:
    Timer pause_;
};

} // namespace zz
