#include "features/support/model/chat_timeline.h"

namespace zz {
namespace {

using Status = ChatMessage::Status;

auto sameAs(const ChatMessage& message) {
    return [id = message.id, serverId = message.serverId](const ChatMessage& other) {
        return other.id == id || (serverId && other.serverId == serverId);
    };
}

} // namespace

void ChatTimeline::add(ChatMessage message) {
    const auto isSame = sameAs(message);
    const auto first = std::ranges::find_if(messages_, isSame);
    const qsizetype place = first == messages_.end() ? 0 : first - messages_.begin();
    // Two can match: the one that is being sent, and its copy from the server's list, which has no echo id.
    for (const ChatMessage& shown : std::as_const(messages_)) {
        if (isSame(shown) && shown.status == Status::seen && message.status != Status::seen)
            message = shown;
    }
    messages_.removeIf(isSame);
    messages_.insert(place, std::move(message));
}

void ChatTimeline::update(const ChatMessage& message) {
    if (std::ranges::any_of(messages_, sameAs(message)))
        add(message);
}

void ChatTimeline::setStatus(const QString& id, Status status) {
    // What the server has accepted can no longer fail.
    if (const auto shown = std::ranges::find(messages_, id, &ChatMessage::id);
        shown != messages_.end() && !shown->serverId)
        shown->status = status;
}

void ChatTimeline::showStored(const QList<ChatMessage>& stored) {
    messages_.removeIf([](const ChatMessage& message) { return message.serverId.has_value(); });
    messages_ += stored;
}

void ChatTimeline::merge(QList<ChatMessage> fromServer, qint64 now) {
    if (fromServer.isEmpty())
        return;
    QSet<qint64> known;
    // The server's times have whole seconds, so its id decides within one.
    std::multimap<std::pair<qint64, qint64>, ChatMessage, std::greater<>> newestFirst;
    for (ChatMessage& message : fromServer += messages_) {
        if (message.serverId && known.contains(*message.serverId))
            continue;
        if (message.serverId)
            known.insert(*message.serverId);
        const std::pair place(message.createdAt.value_or(now),
                              message.serverId.value_or(std::numeric_limits<qint64>::max()));
        newestFirst.emplace(place, std::move(message));
    }
    messages_.clear();
    for (auto& [place, message] : newestFirst)
        messages_.append(std::move(message));
}

} // namespace zz
