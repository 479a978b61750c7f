#include "features/server/data/server_feed.h"

#include "async/timing.h"
#include "backend_sdk/query.h"

#include <algorithm>

namespace zz {
namespace {

constexpr Duration fetchLimit = 30s;
constexpr Duration emitDebounce = 300ms;
constexpr Duration longestReconcileDelay = 60s;
constexpr Duration pollInterval = 45min;
constexpr Duration pollJitter = pollInterval / 4;
constexpr int unauthorized = 401;
constexpr int forbidden = 403;

Duration randomUpTo(Random& random, Duration bound) {
    return Duration(random.nextInt(bound.count()));
}

bool gotNoAnswer(const ErrorPtr& error) {
    const auto* refusal = errorAs<backend::AppwriteException>(error);
    return refusal ? refusal->code().value_or(0) <= 0 : errorAs<TimeoutException>(error) != nullptr;
}

} // namespace

ServerFeed::ServerFeed(Dependencies dependencies) : uses_(std::move(dependencies)), scopes_(uses_.collections.size()) {}

Task<ServerFeed::Snapshot> ServerFeed::start() {
    if (uses_.realtime)
        subscribe();
    co_await fetch();
    co_return snapshot();
}

void ServerFeed::setDeferred(bool deferred) {
    deferred_ = deferred;
    publish();
}

QString ServerFeed::channelOf(const QString& collection) const {
    return "databases." + uses_.databaseId + ".collections." + collection + ".documents";
}

void ServerFeed::subscribe() {
    QStringList channels;
    for (const QString& collection : std::as_const(uses_.collections))
        channels.append(channelOf(collection));
    connectionState_ = uses_.realtime->connectionState().listen([this](bool up) { onConnectionState(up); });
    subscription_ = uses_.realtime->subscribeTo(channels);
    events_ = subscription_.stream().listen(
        [this](const backend::RealtimeMessage& message) { onEvent(message); },
        [this](const ErrorPtr& error) { logger().debug("Server updates were interrupted", error); });
}

void ServerFeed::onConnectionState(bool connected) {
    // A channel that first comes up beside a fetch has missed nothing.
    if (connected && (std::exchange(wasConnected_, true) || !fetching_))
        scheduleReconcile();
    schedulePoll();
}

void ServerFeed::onEvent(const backend::RealtimeMessage& message) {
    if (fetching_) {
        eventsDuringFetch_.push_back(message);
        return;
    }
    apply(message);
    changed();
}

void ServerFeed::apply(const backend::RealtimeMessage& message) {
    const bool deleted =
        std::ranges::any_of(message.events, [](const QString& event) { return event.endsWith(".delete"); });
    for (qsizetype scope = 0; scope < uses_.collections.size(); ++scope) {
        if (message.channels.contains(channelOf(uses_.collections.at(scope))))
            deleted ? scopes_[scope].remove(message.payload) : scopes_[scope].put(message.payload);
    }
}

/// A scope that fails keeps the servers that it had.
Task<> ServerFeed::fetch() {
    fetching_ = true;
    std::vector<Task<Fetched>> requests;
    for (const QString& collection : std::as_const(uses_.collections))
        requests.push_back(fetchScope(collection));
    for (const Task<Fetched>& request : requests)
        co_await attempt(request);
    fetching_ = false;

    ErrorPtr failure;
    bool anyRead = false;
    for (std::size_t scope = 0; scope < requests.size(); ++scope) {
        if (const ErrorPtr& error = requests[scope].error()) {
            logger().warning("Could not fetch a part of the server list", error);
            if (!failure || gotNoAnswer(error))
                failure = error;
            continue;
        }
        const Fetched fetched = requests[scope].result();
        scopes_[scope] = fetched ? std::move(*fetched) : ScopeServers();
        anyRead = anyRead || fetched;
    }
    for (const backend::RealtimeMessage& message : std::exchange(eventsDuringFetch_, {}))
        apply(message);

    complete_ = !failure;
    schedulePoll();
    if (gotNoAnswer(failure))
        uses_.onUnreachable();
    if (failure && !anyRead)
        std::rethrow_exception(failure);
    loaded_ = true;
}

Task<ServerFeed::Fetched> ServerFeed::fetchScope(QString collection) {
    try {
        const auto request = uses_.databases.listDocuments(collection, {backend::Query::limit(uses_.limit)});
        const backend::DocumentList list = co_await timeout(uses_.clock, fetchLimit, request);
        co_return co_await runInBackground([list] {
            const auto servers = std::make_shared<ScopeServers>();
            for (const backend::Document& document : list.documents)
                servers->put(document.data);
            return servers;
        });
    } catch (const backend::AppwriteException& error) {
        if (error.code() != unauthorized && error.code() != forbidden)
            throw;
        co_return nullptr;
    }
}

Task<> ServerFeed::refresh() {
    if (fetching_) {
        scheduleReconcile();
        co_return;
    }
    // A failure is logged, and the list stays as it is.
    co_await attempt(fetch());
    changed();
}

void ServerFeed::scheduleReconcile() {
    reconcile_ = uses_.clock.after(randomUpTo(uses_.random, longestReconcileDelay), [this] { detach(refresh()); });
}

/// Events cannot make up for a scope that was not fetched, so that too calls for a poll.
void ServerFeed::schedulePoll() {
    if (!uses_.realtime || (uses_.realtime->isConnected() && complete_)) {
        poll_.cancel();
    } else if (!poll_.isActive()) {
        const Duration delay = pollInterval - pollJitter + randomUpTo(uses_.random, 2 * pollJitter);
        poll_ = uses_.clock.after(delay, [this] { detach(refresh()); });
    }
}

void ServerFeed::changed() {
    unpublished_ = loaded_;
    debounce_ = uses_.clock.after(emitDebounce, [this] { publish(); });
}

void ServerFeed::publish() {
    if (deferred_ || !std::exchange(unpublished_, false))
        return;
    // A copy, as a listener may end this feed.
    const auto onChange = uses_.onChange;
    onChange(snapshot());
}

} // namespace zz
