#include "core/state/graph.h"

#include "core/state/scope.h"

#include <QScopeGuard>

#include <algorithm>
#include <unordered_set>

namespace zz::detail {
namespace {

using Status = Node::Status;

/// A build may change what it watches and so need another round, but not for ever.
constexpr int maxRounds = 100;

/// Whether `from` watches `target`, directly or not. `path` gets the nodes on the way. `seen` has the nodes walked
/// already, so that a node is walked once however many paths lead to it.
bool reaches(const Node& from, const Node& target, std::vector<const Node*>& path,
             std::unordered_set<const Node*>& seen) {
    if (!seen.insert(&from).second)
        return false;
    path.push_back(&from);
    if (&from == &target ||
        std::ranges::any_of(from.sources, [&](const NodePtr& source) { return reaches(*source, target, path, seen); }))
        return true;
    path.pop_back();
    return false;
}

} // namespace

NodePtr Graph::node(const void* key, const Definition& definition) {
    if (NodePtr existing = find(key))
        return existing;
    if (closed_)
        throw Cancelled();
    const auto overridden = overrides_.find(key);
    const auto created = std::make_shared<Node>();
    created->key = key;
    created->definition = overridden == overrides_.end() ? definition : overridden->second;
    nodes_.emplace(key, created);
    disposeIfUnused(created);
    return created;
}

NodePtr Graph::find(const void* key) const {
    const auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : found->second;
}

void Graph::override(const void* key, Definition definition) {
    overrides_[key] = definition;
    if (const NodePtr existing = find(key)) {
        existing->definition = std::move(definition);
        // The new definition may make another class of notifier. The old one ends with its build.
        if (existing->notifier) {
            tearDown(*existing);
            existing->notifier.reset();
        }
        invalidate(existing, Node::Cause::dependency);
        flush();
    }
}

void Graph::update(const NodePtr& node) {
    if (node->updating)
        throwCycle({std::ranges::find(updating_, node.get()), updating_.end()}, *node);
    if (node->status == Status::clean || closed_)
        return;

    node->updating = true;
    updating_.push_back(node.get());
    const auto done = qScopeGuard([&] {
        node->updating = false;
        updating_.pop_back();
        flushLater();
    });
    for (int round = 0; node->status != Status::clean; ++round) {
        if (round == maxRounds)
            throwCycle({node.get()}, *node);
        if (std::exchange(node->status, Status::clean) == Status::stale) {
            rebuild(node);
            continue;
        }
        for (const NodePtr& source : std::vector(node->sources)) {
            if (node->status != Status::stale && !source->updating)
                update(source);
        }
    }
}

AnyState Graph::read(const NodePtr& node) {
    if (node->buildError && !node->updating)
        node->status = Status::stale;
    update(node);
    if (node->buildError)
        std::rethrow_exception(node->buildError);
    if (!node->state)
        throw Cancelled();
    return node->state;
}

void Graph::rebuild(const NodePtr& node) {
    const bool first = !node->state && !node->buildError;
    tearDown(*node);
    dropSources(*node);

    const bool failedBefore = bool(node->buildError);
    try {
        // A copy, as the build may be overridden or ended while it runs.
        const auto build = node->definition.build;
        build(Ref(weak_from_this(), node));
    } catch (...) {
        node->buildError = std::current_exception();
        if (!failedBefore)
            markDependents(*node);
        if ((node->isEffect || !node->listeners.empty()) && !errorAs<Cancelled>(node->buildError))
            reportUnhandledError(QString::fromUtf8(node->definition.name), node->buildError);
    }
    if (node->status == Status::clean)
        node->cause = Node::Cause::refresh;
    if (first && !node->isEffect)
        built_.push_back(node->key);
}

void Graph::tearDown(Node& node) {
    ++node.generation;
    node.buildSuperseded = false;
    node.onListenedChange.clear();
    for (Job& callback : std::exchange(node.onDispose, {}))
        runReported(node.definition.name, callback);
}

void Graph::addDependency(const NodePtr& dependent, const NodePtr& source, Node::Filter filter) {
    const auto coversAll = [&](const Node::Dependent& edge) { return edge.node == dependent.get() && !edge.filter; };
    if (std::ranges::any_of(source->dependents, coversAll))
        return;
    std::vector<const Node*> path;
    if (std::unordered_set<const Node*> seen; reaches(*source, *dependent, path, seen))
        throwCycle(path, *source);

    const bool wasListened = source->isListened();
    source->dependents.push_back({dependent.get(), std::move(filter)});
    dependent->sources.push_back(source);
    if (!wasListened)
        listenedChanged(source);
}

Subscription Graph::listen(const NodePtr& node, Node::Listener listener) {
    // A notifier may listen to itself from its build.
    if (!node->updating)
        read(node);
    const auto entry = std::make_shared<Node::Listener>(std::move(listener));
    const bool wasListened = node->isListened();
    node->listeners.push_back(entry);
    if (!wasListened)
        listenedChanged(node);

    return Subscription([graph = weak_from_this(), weakNode = std::weak_ptr(node), weakEntry = std::weak_ptr(entry)] {
        const auto self = graph.lock();
        const auto node = weakNode.lock();
        const auto entry = weakEntry.lock();
        if (entry)
            entry->cancelled = true;
        if (self && node && std::erase(node->listeners, entry) && !node->isListened())
            self->listenedChanged(node);
    });
}

Subscription Graph::keepAlive(const NodePtr& node) {
    ++node->keepAliveCount;
    return Subscription([graph = weak_from_this(), weakNode = std::weak_ptr(node)] {
        const auto self = graph.lock();
        if (const auto node = weakNode.lock(); self && node && --node->keepAliveCount == 0)
            self->disposeIfUnused(node);
    });
}

Subscription Graph::startEffect(std::function<void(const Ref&)> effect) {
    const auto node = std::make_shared<Node>();
    node->key = node.get();
    node->definition = {.name = "effect", .lifetime = Lifetime::autoDispose, .build = std::move(effect)};
    node->isEffect = true;
    nodes_.emplace(node->key, node);
    Subscription running([weakNode = std::weak_ptr(node), hold = keepAlive(node)]() mutable {
        if (const auto node = weakNode.lock()) {
            node->definition.build = [](const Ref&) {};
            tearDown(*node);
        }
        hold.cancel();
    });
    update(node);
    return running;
}

void Graph::publish(const NodePtr& node, AnyState state) {
    const bool recovered = bool(std::exchange(node->buildError, nullptr));
    if (closed_ || (!recovered && node->state && node->definition.equal(node->state.get(), state.get())))
        return;
    const AnyState previous = std::exchange(node->state, std::move(state));
    markDependents(*node);
    if (previous && !node->listeners.empty())
        notifications_.push_back({node->listeners, previous, node->state});
    flush();
}

void Graph::invalidate(const NodePtr& node, Node::Cause cause) {
    node->cause = std::max(node->cause, cause);
    mark(*node, Status::stale);
    flushLater();
}

void Graph::mark(Node& node, Status status) {
    if (node.status >= status)
        return;
    marked_.push_back(node.key);
    if (std::exchange(node.status, status) == Status::clean) {
        for (const Node::Dependent& edge : node.dependents)
            mark(*edge.node, Status::maybeStale);
    }
}

void Graph::markDependents(Node& node) {
    for (const Node::Dependent& edge : node.dependents) {
        if (node.buildError || !edge.filter || edge.filter(node.state)) {
            edge.node->cause = std::max(edge.node->cause, Node::Cause::dependency);
            mark(*edge.node, Status::stale);
        }
    }
}

void Graph::listenedChanged(const NodePtr& node) {
    for (const auto& callback : std::vector(node->onListenedChange))
        runReported(node->definition.name, [&] { callback(node->isListened()); });
    disposeIfUnused(node);
}

void Graph::disposeIfUnused(const NodePtr& node) {
    const auto isUnused = [](const Node& node) { return !node.isListened() && node.keepAliveCount == 0; };
    if (closed_ || node->definition.lifetime != Lifetime::autoDispose || !isUnused(*node))
        return;
    post([graph = weak_from_this(), weakNode = std::weak_ptr(node), isUnused] {
        const auto self = graph.lock();
        const auto node = weakNode.lock();
        if (!self || !node || self->find(node->key) != node || !isUnused(*node))
            return;
        self->nodes_.erase(node->key);
        std::erase(self->built_, node->key);
        tearDown(*node);
        self->dropSources(*node);
    });
}

void Graph::dropSources(Node& node) {
    for (const NodePtr& source : std::exchange(node.sources, {})) {
        const auto isOwn = [&](const Node::Dependent& edge) { return edge.node == &node; };
        if (std::erase_if(source->dependents, isOwn) && !source->isListened())
            listenedChanged(source);
    }
}

void Graph::flush() {
    if (flushing_ || !updating_.empty())
        return;
    const auto self = shared_from_this();
    flushing_ = true;
    for (refreshMarked(); !notifications_.empty(); refreshMarked()) {
        const Notification notification = std::move(notifications_.front());
        notifications_.pop_front();
        for (const auto& listener : notification.listeners) {
            if (!listener->cancelled && !closed_)
                runReported("listener", [&] { listener->callback(notification.previous, notification.next); });
        }
    }
    flushing_ = false;
}

void Graph::flushLater() {
    if (flushing_ || (marked_.empty() && notifications_.empty()) || std::exchange(flushPosted_, true))
        return;
    post([graph = weak_from_this()] {
        if (const auto self = graph.lock()) {
            self->flushPosted_ = false;
            self->flush();
        }
    });
}

/// What nobody listens to is not rebuilt until it is read, but its timers and subscriptions end now.
void Graph::refreshMarked() {
    while (!marked_.empty()) {
        const NodePtr node = find(marked_.front());
        marked_.pop_front();
        if (node && (node->isEffect || !node->listeners.empty()))
            runReported(node->definition.name, [&] { update(node); });
        else if (node && node->status == Status::stale)
            tearDown(*node);
    }
}

void Graph::close() {
    closed_ = true;
    notifications_.clear();
    std::vector<NodePtr> users;
    for (const auto& [key, node] : nodes_) {
        if (node->isEffect)
            users.push_back(node);
    }
    for (auto key = built_.rbegin(); key != built_.rend(); ++key)
        users.push_back(find(*key));
    for (const NodePtr& node : users)
        tearDown(*node);
    for (const NodePtr& node : users) {
        dropSources(*node);
        std::exchange(node->listeners, {});
        std::exchange(node->notifier, nullptr);
        std::exchange(node->state, nullptr);
    }
    std::exchange(nodes_, {});
}

void Graph::throwCycle(const std::vector<const Node*>& path, const Node& again) const {
    QString text = QStringLiteral("Providers depend on each other in a cycle: ");
    for (const Node* node : path)
        text += QString::fromUtf8(node->definition.name) + QStringLiteral(" -> ");
    throw Error(text + QString::fromUtf8(again.definition.name));
}

} // namespace zz::detail
