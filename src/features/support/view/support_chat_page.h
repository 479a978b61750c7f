/// The support screen. It restores the account's conversation, welcomes a first visitor, marks the replies read, and
/// starts over when the server no longer knows the conversation.
#pragma once

#include "core/widget/view.h"
#include "helpdesk_sdk/chatwoot_client_exception.h"

namespace zz {

class SupportChatPage : public ui::View {
public:
    static constexpr auto welcomeShownKey = "support_chat_welcome_shown";

    /// Pushes the page over the whole window. It has no route.
    static void open(Router& router);
    /// Has a click on the reply notification raise the window and open the page, for as long as `root` lives.
    static void openOnNotificationClick(ui::View& root);

    void init() override;
    ui::Node build() override;
    void dispose() override;

private:
    void setOpen(bool open);
    Task<> restore();
    Task<> welcome();
    void handleError(const helpdesk::ChatwootClientException& error);
    Task<> resetChat(QString toast);

    ui::State<bool> restored_{this};
    ui::State<int> resets_{this};
    bool resetting_ = false;
    std::optional<Duration> lastAutomaticReset_;
};

} // namespace zz
