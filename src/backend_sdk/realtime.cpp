#include "backend_sdk/realtime.h"

#include "backend_sdk/map_reader.h"
#include "backend_sdk/query_string.h"
#include "net/web_socket.h"

#include <QDebug>

#include <cmath>
#include <map>

namespace zz::backend {
namespace {

Task<std::shared_ptr<net::WebSocket>> getWebSocket(Client client, QUrl url) {
    co_await client->ready();
    const QList<Cookie> cookies = co_await client->cookieJar().loadForRequest(url);
    const net::WebSocketRequest request{
        .url = url, .headers = {{"cookie", cookieHeader(cookies)}}, .route = client->options().route};
    co_return co_await net::openWebSocket(*client->options().clock, request);
}

class RealtimeIO final : public Realtime, public Guarded, public std::enable_shared_from_this<RealtimeIO> {
public:
    RealtimeIO(Client client, RealtimeOptions options) : client_(std::move(client)), options_(std::move(options)) {}

    RealtimeSubscription subscribeTo(const QStringList& channels) override {
        const quint64 id = ++lastId_;
        const Subscriber& subscriber =
            subscribers_[id] = {.channels = channels, .messages = StreamController<RealtimeMessage>()};
        channels_ += channels;
        channels_.removeDuplicates();
        detach(createSocketNextTurn(), "realtime");
        return {subscriber.messages, channels,
                Subscription([self = shared_from_this(), id] { self->unsubscribe(id); })};
    }

    Stream<bool> connectionState() const override { return connectionState_.stream(); }
    bool isConnected() const override { return connected_; }

private:
    struct Subscriber {
        QStringList channels;
        StreamController<RealtimeMessage> messages;
    };

    void unsubscribe(quint64 id) {
        // The subscriber may be in its destructor, so it hears of the end in a later turn.
        post([messages = subscribers_.at(id).messages] { messages.close(); });
        subscribers_.erase(id);
        channels_.removeIf([this](const QString& channel) {
            return std::ranges::none_of(subscribers_,
                                        [&](const auto& entry) { return entry.second.channels.contains(channel); });
        });
        if (!channels_.isEmpty())
            return detach(createSocketNextTurn(), "realtime");
        reconnectTimer_.cancel();
        reconnectAttempts_ = 0;
        closeConnection();
    }

    /// The channels travel in the URL only, so another set of them means another connection.
    QUrl prepareUri() const {
        QUrl url(client_->realtimeEndpoint() + "/realtime");
        url.setQuery(queryString(
            {{"project", client_->project()}, {"channels", std::vector(channels_.begin(), channels_.end())}}));
        return url;
    }

    /// So that the subscriptions of one turn share one opening.
    Task<> createSocketNextTurn() {
        co_await completed();
        co_await safeCreateSocket();
    }

    Task<> safeCreateSocket() {
        if (const Result<void> outcome = co_await attempt(createSocket()); !outcome)
            retryAfter("повтор не удался", outcome.error());
    }

    Task<> createSocket() {
        if (creatingSocket_)
            co_return;
        creatingSocket_ = true;
        const OnExit done(this, [this] { creatingSocket_ = false; });

        // The channels may change while a socket opens.
        while (!channels_.isEmpty()) {
            const QUrl url = prepareUri();
            if (socket_ && socket_->isOpen() && lastUrl_ == url)
                co_return;
            closeConnection();
            const auto opened = co_await attempt(getWebSocket(client_, url));
            if (!opened)
                co_return retryAfter("соединение не установлено", opened.error());
            socket_ = *opened;
            lastUrl_ = url;
            if (!channels_.isEmpty() && url == prepareUri())
                co_return listen();
        }
        closeConnection();
    }

    void listen() {
        qDebug().noquote() << "subscription:" << lastUrl_.toString();
        listener_ = socket_->messages().listen([this](const QString& frame) { handleFrame(frame); },
                                               [this](const ErrorPtr& error) { handleSocketError(error); },
                                               [this] { handleClose(); });
    }

    /// What it throws the socket's stream reports as unhandled.
    void handleFrame(const QString& frame) {
        handleRealtimeFrame(frame, {.onConnected =
                                        [this] {
                                            reconnectAttempts_ = 0;
                                            setConnected(true);
                                        },
                                    .onEvent = [this](const RealtimeMessage& message) { deliver(message); },
                                    .onError = [this](const Json& data) { handleError(data); }});
    }

    /// Calls `tell` for those who are still subscribed at their turn. A listener may drop the whole channel.
    void forEachSubscriber(const std::function<void(const Subscriber&)>& tell) {
        const auto keepAlive = shared_from_this();
        const auto subscribers = subscribers_;
        for (const auto& [id, subscriber] : subscribers) {
            if (subscribers_.contains(id))
                tell(subscriber);
        }
    }

    void deliver(const RealtimeMessage& message) {
        forEachSubscriber([&](const Subscriber& subscriber) {
            for (const QString& channel : message.channels) {
                if (subscriber.channels.contains(channel))
                    subscriber.messages.add(message);
            }
        });
    }

    void handleError(const Json& data) {
        const MapReader error(data);
        options_.diagnostics.report("сервер отклонил подписку: код " + error.textForm("code") + ", " +
                                    error.textForm("message"));
        dropSocket();
        scheduleReconnect("сервер вернул ошибку", true);
    }

    void handleClose() {
        setConnected(false);
        scheduleReconnect("соединение закрыто сервером");
    }

    void handleSocketError(const ErrorPtr& error) {
        dropSocket();
        scheduleReconnect("ошибка соединения");
        forEachSubscriber([&](const Subscriber& subscriber) { subscriber.messages.addError(error); });
    }

    void closeConnection() { closeSocket("Ending session"); }
    void dropSocket() { closeSocket("Reconnecting"); }

    /// Stops listening first, so that our own close is not taken for the server's.
    void closeSocket(const QString& reason) {
        listener_.cancel();
        if (const auto socket = std::exchange(socket_, nullptr))
            socket->close(net::WebSocket::normalClosure, reason);
        setConnected(false);
    }

    void setConnected(bool connected) {
        if (std::exchange(connected_, connected) != connected)
            post([state = connectionState_, connected] { state.add(connected); });
    }

    void retryAfter(const QString& reason, const ErrorPtr& error) {
        options_.diagnostics.report(reason + " (" + errorTypeName(error) + ')');
        scheduleReconnect(reason);
    }

    void scheduleReconnect(const QString& reason, bool serverRefused = false) {
        if (channels_.isEmpty() || reconnectTimer_.isActive())
            return;
        const auto delay = options_.policy.delayFor(++reconnectAttempts_, serverRefused, *options_.random);
        options_.diagnostics.report(
            QString("переподключение №%1 через %2 с (%3)").arg(reconnectAttempts_).arg(delay / 1s).arg(reason));
        reconnectTimer_ = client_->options().clock->after(delay, [this] { detach(safeCreateSocket(), "realtime"); });
    }

    Client client_;
    RealtimeOptions options_;
    /// Those of all subscribers, in the order in which they came.
    QStringList channels_;
    std::map<quint64, Subscriber> subscribers_;
    quint64 lastId_ = 0;
    std::shared_ptr<net::WebSocket> socket_;
    QUrl lastUrl_;
    Subscription listener_;
    bool creatingSocket_ = false;
    Timer reconnectTimer_;
    int reconnectAttempts_ = 0;
    bool connected_ = false;
    StreamController<bool> connectionState_;
};

} // namespace

std::chrono::milliseconds RealtimeReconnectPolicy::delayFor(int attempt, bool serverRefused, Random& random) const {
    const std::chrono::milliseconds limit = serverRefused ? serverErrorCap : cap;
    std::chrono::milliseconds delay = base;
    for (int i = 1; i < attempt && delay < limit; ++i)
        delay *= 2;
    delay = std::min(delay, limit);
    if (const qint64 spread = std::llround(jitter * double(delay.count())); spread > 0)
        delay += std::chrono::milliseconds(random.nextInt(2 * spread + 1) - spread);
    return std::max(delay, 0ms);
}

void RealtimeDiagnostics::report(const QString& text) const {
    qDebug().noquote() << "AppwriteRealtime:" << text;
    try {
        if (onReport)
            onReport(text);
    } catch (...) {
        // A broken log must not stop the reconnect.
    }
}

std::shared_ptr<Realtime> createRealtime(Client client, RealtimeOptions options) {
    return std::make_shared<RealtimeIO>(std::move(client), std::move(options));
}

} // namespace zz::backend
