#include "features/auth/view/email_verified_page.h"

#include "core/widget/kit.h"
#include "features/auth/notifier/current_user.h"
#include "features/auth/view/account_paths.h"

namespace zz {

using namespace ui;

namespace {

constexpr Duration pause = 500ms;

} // namespace

void EmailVerifiedHandlerPage::init() {
    // Once the page is shown; the account is read again in the background.
    later([this] {
        scope().invalidate(currentUserProvider);
        pause_ = clock().after(pause, [this] { router().go(accountPaths::profile); });
    });
}

Node EmailVerifiedHandlerPage::build() {
    const auto& t = texts().auth.emailVerified;
    return column({emblem(Icon::checkCircle, Tone::success, 80), heading(t.successMsg()).centered(),
                   label(t.updatingMsg()).muted().centered(), ring()})
        .gap(gap::m)
        .padding(gap::l)
        .items(Align::center)
        .justify(Align::center);
}

} // namespace zz
