/// One support conversation: the messages, the input and the attachment button. It stays with the user that it started
/// with; a new key starts over with a new client.
#pragma once

#include "core/widget/text_field.h"
#include "core/widget/view.h"
#include "features/support/notifier/chat_session.h"

namespace zz {

class ChatwootChat : public ui::View {
public:
    using OnError = ui::Handler<helpdesk::ChatwootClientException>;

    void setProps(ui::Node appBar, std::optional<helpdesk::ChatwootUser> user, OnError onError);
    void init() override;
    ui::Node build() override;

private:
    ui::Node inputBar();
    void handleSendPressed();
    Task<> handleAttachmentPressed();
    void handleMessageTap(const ChatMessage& message);
    void showResolvedNotice();

    ui::Node appBar_;
    std::optional<helpdesk::ChatwootUser> user_;
    OnError onError_;
    ui::TextInput input_;
    std::optional<ChatSession> session_;
};

} // namespace zz
