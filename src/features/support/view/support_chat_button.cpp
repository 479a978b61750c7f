#include "features/support/view/support_chat_button.h"

#include "async/timing.h"
#include "core/preferences/preferences_provider.h"
#include "core/widget/button.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/view/support_chat_page.h"

namespace zz {
namespace {

constexpr Duration hintDelay = 2s;
constexpr Duration hintDuration = 6s;

} // namespace

void SupportChatButton::init() {
    detach(hint(), "support hint");
}

ui::Node SupportChatButton::build() {
    return ui::iconButton(ui::Icon::supportAgent, texts().support.title(), [this] { SupportChatPage::open(router()); })
        .badge(ui::countBadge(watch(supportUnreadProvider)))
        .highlighted(highlighted_);
}

Task<> SupportChatButton::hint() {
    const auto preferences = read(sharedPreferencesProvider).value();
    if (preferences->valueOr(hintShownKey, false))
        co_return;
    detach(preferences->setBool(hintShownKey, true));
    co_await delay(clock(), hintDelay);
    highlighted_ = true;
    co_await delay(clock(), hintDuration);
    highlighted_ = false;
}

} // namespace zz
