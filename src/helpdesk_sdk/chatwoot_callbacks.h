/// How a chat client reports back. Each is optional; any may dispose the client.
#pragma once

#include "helpdesk_sdk/chatwoot_client_exception.h"
#include "helpdesk_sdk/model/records.h"

#include <functional>

namespace zz::helpdesk {

struct ChatwootCallbacks {
    std::function<void()> onWelcome = {};
    std::function<void()> onPing = {};
    std::function<void()> onSubscriptionConfirmed = {};
    std::function<void()> onTypingStarted = {};
    std::function<void()> onTypingStopped = {};
    /// An operator's message came over the cable.
    std::function<void(const ChatwootMessage&)> onMessageReceived = {};
    std::function<void(const ChatwootMessage&)> onMessageUpdated = {};
    /// The server accepted a send.
    std::function<void(const ChatwootMessage&, const QString& echoId)> onMessageSent = {};
    /// Any other message came over the cable, before or after `onMessageSent`. Without an echo id, its id stands in.
    std::function<void(const ChatwootMessage&, const QString& echoId)> onMessageDelivered = {};
    /// Newest first, and never empty.
    std::function<void(const QList<ChatwootMessage>&)> onStoredMessagesLoaded = {};
    /// In the server's order.
    std::function<void(const QList<ChatwootMessage>&)> onMessagesLoaded = {};
    std::function<void()> onConversationResolved = {};
    std::function<void(const ChatwootClientException&)> onError = {};
};

} // namespace zz::helpdesk
