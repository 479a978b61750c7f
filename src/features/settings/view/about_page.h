/// The app and its version, the update check by hand, and the ways to reach the service.
#pragma once

#include "core/router/router.h"
#include "core/widget/view.h"

namespace zz {

class AboutPage final : public ui::View {
public:
    /// How the support chat is opened: the app knows that page.
    void setProps(std::function<void(Router&)> openSupportChat) { openSupportChat_ = std::move(openSupportChat); }

    void init() override;
    ui::Node build() override;

private:
    ui::Node header();
    Task<> open(QString address);
    void copyEmail();

    std::function<void(Router&)> openSupportChat_;
};

} // namespace zz
