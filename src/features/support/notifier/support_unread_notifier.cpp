#include "features/support/notifier/support_unread_notifier.h"

#include "core/logger/logger.h"
#include "core/preferences/preferences_provider.h"
#include "core/state/ambient.h"
#include "features/support/model/message_marks.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/support_chat_identity.h"
#include "features/support/notifier/support_notifications.h"

namespace zz {
namespace {

/// By the number of failed polls in a row.
constexpr std::array<Duration, 4> pollDelays{150s, 300s, 900s, 1800s};
constexpr net::Timeouts pollTimeouts{.connect = 10s, .receive = 10s};

std::shared_ptr<PreferencesStore> preferences(const Scope& scope) {
    return scope.read(sharedPreferencesProvider).value();
}

} // namespace

const NotifierProvider<SupportUnreadNotifier> supportUnreadProvider("supportUnread");

int SupportUnreadNotifier::build(Ref) {
    scheduleNextPoll();
    detach(refreshAfterBuild(), "support poll");
    return 0;
}

Task<> SupportUnreadNotifier::refreshAfterBuild() {
    co_await completed();
    co_await refresh();
}

void SupportUnreadNotifier::stop() {
    stopped_ = true;
    nextPoll_.cancel();
}

void SupportUnreadNotifier::scheduleNextPoll() {
    if (stopped_)
        return;
    const Duration delay = pollDelays[std::min(size_t(failuresInARow_), pollDelays.size() - 1)];
    nextPoll_ = ref().read(clockProvider)->after(delay, [this] { detach(pollAndSchedule(), "support poll"); });
}

Task<> SupportUnreadNotifier::pollAndSchedule() {
    co_await refresh();
    scheduleNextPoll();
}

Task<std::optional<SupportUnreadNotifier::ConversationState>> SupportUnreadNotifier::fetchState() {
    const auto identity = ref().read(supportChatIdentityProvider);
    const helpdesk::ChatEnvironment chat = ref().read(chatEnvironmentProvider);
    const auto userId = identity->userId();
    co_await identity->restoreIfNeeded(userId);
    const auto stored = co_await helpdesk::ChatwootClient::getPersistedConversationInfo(chat, userId);
    if (!stored)
        co_return std::nullopt;
    co_await identity->saveIfChanged(userId, stored->contactIdentifier);

    const QString path = chat.server.messagesPath(stored->contactIdentifier, stored->conversationId);
    const QList<MessageMark> messages =
        co_await helpdesk::readReply(co_await chat.server.send({.path = path, .timeouts = pollTimeouts}), marksOf);

    const qint64 lastSeen = preferences(ref())->valueOr<qint64>(lastSeenKey, 0);
    ConversationState state;
    for (const MessageMark& message : messages) {
        state.newestId = std::max(state.newestId, message.id);
        if (message.fromOperator) {
            state.newestOperatorId = std::max(state.newestOperatorId, message.id);
            state.unread += message.id > lastSeen;
        }
    }
    co_return state;
}

Task<> SupportUnreadNotifier::refresh() {
    if (stopped_)
        co_return;
    try {
        const auto state = co_await fetchState();
        failuresInARow_ = 0;
        if (state && preferences(ref())->contains(lastSeenKey))
            co_return co_await publish(*state);
        // On its first sight of a conversation a device cannot know what was read elsewhere.
        if (state)
            co_await markSeenUpTo(state->newestId);
        setState(0);
    } catch (...) {
        const ErrorPtr error = std::current_exception();
        if (++failuresInARow_ == 1)
            Logger::app().warning("Support unread refresh failed: " + errorTypeName(error));
        else
            Logger::app().debug("Support unread refresh failed (" + QString::number(failuresInARow_) +
                                "): " + errorText(error));
    }
}

Task<> SupportUnreadNotifier::publish(ConversationState state) {
    setState(state.unread);
    if (state.unread == 0)
        co_return;
    const qint64 notified = preferences(ref())->valueOr<qint64>(lastNotifiedKey, 0);
    Logger::app().info(QString("Support unread=%1 operator=%2 notified=%3")
                           .arg(state.unread)
                           .arg(state.newestOperatorId)
                           .arg(notified));
    if (state.newestOperatorId <= notified)
        co_return;
    Logger::app().info(QString("Support reply %1, notifying").arg(state.newestOperatorId));
    if (ref().read(supportNotificationsProvider)->showOperatorReply())
        co_await store(lastNotifiedKey, state.newestOperatorId);
}

Task<> SupportUnreadNotifier::markAllRead() {
    // The page calls this while it is being built.
    co_await completed();
    setState(0);
    try {
        if (const auto state = co_await fetchState()) {
            co_await markSeenUpTo(state->newestId);
            setState(0);
        }
    } catch (...) {
        Logger::app().debug("Support unread markAllRead failed: " + errorText(std::current_exception()));
    }
}

Task<> SupportUnreadNotifier::markSeenUpTo(qint64 messageId) {
    const std::array writes{store(lastSeenKey, messageId), store(lastNotifiedKey, messageId)};
    for (const Task<>& write : writes)
        co_await write;
}

Task<> SupportUnreadNotifier::store(QString key, qint64 messageId) {
    co_await requireWritten(preferences(ref())->setInt(key, messageId));
}

} // namespace zz
