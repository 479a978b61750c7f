/// The backend's events. One websocket serves all subscriptions, is open only while there is one, and reopens by
/// itself.
#pragma once

#include "backend_sdk/client.h"
#include "backend_sdk/realtime_message.h"
#include "base/random.h"

namespace zz::backend {

struct RealtimeReconnectPolicy {
    std::chrono::milliseconds base = 1s;
    std::chrono::milliseconds cap = 300s;
    /// The cap after the server refused the subscription.
    std::chrono::milliseconds serverErrorCap = 1800s;
    /// The share by which a delay is moved either way.
    double jitter = 0.3;

    /// Doubles with each attempt; the first is 1.
    std::chrono::milliseconds delayFor(int attempt, bool serverRefused, Random& random) const;
};

struct RealtimeDiagnostics {
    /// Hears of every failure and every planned reconnect.
    std::function<void(const QString&)> onReport = {};

    void report(const QString& text) const;
};

struct RealtimeOptions {
    RealtimeReconnectPolicy policy = {};
    RealtimeDiagnostics diagnostics = {};
    /// Must outlive the channel.
    Random* random = &systemRandom();
};

/// Keeps its channel alive. Destroying or overwriting it closes it.
class [[nodiscard]] RealtimeSubscription {
public:
    /// One that is closed.
    RealtimeSubscription() { messages_.close(); }
    RealtimeSubscription(StreamController<RealtimeMessage> messages, QStringList channels, Subscription membership)
        : messages_(std::move(messages)), channels_(std::move(channels)), membership_(std::move(membership)) {}

    /// Errors of the socket arrive here too, and do not end it.
    Stream<RealtimeMessage> stream() const { return messages_.stream(); }
    const QStringList& channels() const { return channels_; }
    /// Ends the stream.
    void close() { membership_.cancel(); }

private:
    StreamController<RealtimeMessage> messages_;
    QStringList channels_;
    Subscription membership_;
};

/// A malformed frame and the server's error 1008 are reported as unhandled errors and change nothing.
class Realtime {
public:
    virtual ~Realtime() = default;

    /// A channel is named like "databases.DATABASE.collections.COLLECTION.documents".
    virtual RealtimeSubscription subscribeTo(const QStringList& channels) = 0;
    /// Emits changes only. It starts as false, and is true from the server's greeting on.
    virtual Stream<bool> connectionState() const = 0;
    virtual bool isConnected() const = 0;
};

std::shared_ptr<Realtime> createRealtime(Client client, RealtimeOptions options = {});

} // namespace zz::backend
