#include "features/support/view/chatwoot_chat.h"

#include "core/settings/settings.h"
#include "core/utils/uri_utils.h"
#include "core/widget/kit.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/view/file_picker.h"
#include "features/support/view/message_list.h"

namespace zz {

using namespace ui;

void ChatwootChat::setProps(Node appBar, std::optional<helpdesk::ChatwootUser> user, OnError onError) {
    appBar_ = std::move(appBar);
    user_ = std::move(user);
    onError_ = std::move(onError);
}

void ChatwootChat::init() {
    session_.emplace(read(chatEnvironmentProvider), user_,
                     ChatSession::Listener{.onChanged = [this] { rebuild(); },
                                           .onResolved = [this] { showResolvedNotice(); },
                                           .onError = [this](const auto& error) { onError_(error); }});
}

Node ChatwootChat::build() {
    const QList<ChatMessage>& messages = session_.value().messages();
    const Handler<ChatMessage> onTap = [this](const ChatMessage& message) { handleMessageTap(message); };
    return page(appBar_, {when(messages.isEmpty(), emptyBody(Icon::supportAgent, texts().support.chat.emptyChat()),
                               view<MessageList>(messages, onTap).expanded())})
        .footer(inputBar());
}

Node ChatwootChat::inputBar() {
    const Translations& t = texts();
    const Action send = [this] { handleSendPressed(); };
    const auto beside = [](Node button) { return column({std::move(button)}).padding(0, gap::xs); };
    return row({when(session_->hasClient(), beside(iconButton(Icon::attachFile, t.support.chat.attachFile(),
                                                              [this] { return handleAttachmentPressed(); })
                                                       .tone(Tone::muted))),
                CustomTextFormField(input_, t.support.chat.inputPlaceholder())
                    .multiline()
                    .onSubmitted(send)
                    .autofocus()
                    .expanded(),
                when(!input_.text().trimmed().isEmpty(),
                     beside(iconButton(Icon::send, t.support.chat.send(), send).tone(Tone::primary)))})
        .gap(gap::xs)
        .items(Align::end);
}

void ChatwootChat::handleSendPressed() {
    // The server's copy shows trimmed, and replaces this one: what is sent is what will show.
    const QString text = input_.text().trimmed();
    if (text.isEmpty())
        return;
    session_->sendText(text);
    input_.clear();
    input_.focus();
}

Task<> ChatwootChat::handleAttachmentPressed() {
    const auto path = co_await read(filePickerProvider)(host());
    if (!path)
        co_return;
    const qint64 size = co_await runInBackground([path] { return QFileInfo(*path).size(); });
    if (size > largestAttachment)
        showSnackBar(texts().support.chat.attachmentTooLarge(), Tone::error);
    else
        session_->sendFile(*path, size);
}

void ChatwootChat::handleMessageTap(const ChatMessage& message) {
    if (message.status == ChatMessage::Status::error)
        return session_->resend(message);
    if (const auto url = webUrl(message.uri); url && message.kind == ChatMessage::Kind::file && !message.isLocal)
        detach(read(uriUtilsProvider).tryLaunch(*url));
}

void ChatwootChat::showResolvedNotice() {
    session_->addNotice(
        texts().support.chat.resolved(),
        {.id = newRandomId(), .firstName = "Bot", .imageUrl = read(settingsProvider).support.botAvatarUrl});
}

} // namespace zz
