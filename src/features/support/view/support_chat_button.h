/// The way to the chat in the home page's app bar, with the unread count. Its first build starts the poller, and once
/// per installation it draws attention to itself.
#pragma once

#include "core/widget/view.h"

namespace zz {

class SupportChatButton : public ui::View {
public:
    static constexpr auto hintShownKey = "support_chat_hint_shown";

    void init() override;
    ui::Node build() override;

private:
    Task<> hint();

    ui::State<bool> highlighted_{this};
};

} // namespace zz
