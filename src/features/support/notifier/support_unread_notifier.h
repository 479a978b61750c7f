/// The number of operator messages that the user has not seen. From its first use on it polls the chat server for the
/// rest of the run, and announces new replies.
#pragma once

#include "async/clock.h"
#include "core/state/notifier.h"

namespace zz {

class SupportUnreadNotifier : public Notifier<int> {
public:
    static constexpr auto lastSeenKey = "support_chat_last_seen_message_id";
    static constexpr auto lastNotifiedKey = "support_chat_last_notified_message_id";

    int build(Ref ref) override;

    // Neither ever fails.
    Task<> refresh();
    Task<> markAllRead();
    /// It polls no more for the rest of the run. For the end of the process.
    void stop();

private:
    struct ConversationState {
        qint64 newestId = 0;
        qint64 newestOperatorId = 0;
        int unread = 0;
    };

    Task<> refreshAfterBuild();
    void scheduleNextPoll();
    Task<> pollAndSchedule();
    Task<std::optional<ConversationState>> fetchState();
    Task<> publish(ConversationState state);
    Task<> markSeenUpTo(qint64 messageId);
    Task<> store(QString key, qint64 messageId);

    Timer nextPoll_;
    int failuresInARow_ = 0;
    bool stopped_ = false;
};

extern const NotifierProvider<SupportUnreadNotifier> supportUnreadProvider;

} // namespace zz
