/// The shown messages of one conversation. News of a message arrives by several roads in any order: it is matched by
/// echo id or server id, so it shows once, and once seen it stays seen.
#pragma once

#include "features/support/model/chat_message.h"

namespace zz {

class ChatTimeline {
public:
    /// Newest first.
    const QList<ChatMessage>& messages() const { return messages_; }

    /// Replaces the same message, or puts this one in front.
    void add(ChatMessage message);
    /// Replaces the same message, if it is shown.
    void update(const ChatMessage& message);
    void setStatus(const QString& id, ChatMessage::Status status);

    /// Replaces everything but what the server does not have yet.
    void showStored(const QList<ChatMessage>& stored);
    /// The server's versions win. Sorts by time, with `now` for a message that has none.
    void merge(QList<ChatMessage> fromServer, qint64 now);

private:
    QList<ChatMessage> messages_;
};

} // namespace zz
