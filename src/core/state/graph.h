/// The untyped inside of the state container. Use provider.h and container.h instead.
///
/// A change marks what depends on it as stale, and stale nodes are rebuilt when they are pulled, their sources first.
/// So a diamond rebuilds once and nothing is ever read half-updated. Listeners are called from a queue, after that.
#pragma once

#include "async/subscription.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zz {

class Ref;

enum class Lifetime {
    /// Lives as long as the container.
    keepAlive,
    /// Disposed in the turn after its last listener or watcher left.
    autoDispose,
};

namespace detail {

using AnyState = std::shared_ptr<const void>;

struct Publisher;

struct Definition {
    const char* name = "";
    Lifetime lifetime = Lifetime::keepAlive;
    /// Publishes the first state before it returns.
    std::function<void(const Ref&)> build;
    bool (*equal)(const void*, const void*) = nullptr;
};

struct Node {
    enum class Status { clean, maybeStale, stale };
    /// Why it is stale. Of several causes the later in this list counts.
    enum class Cause { refresh, dependency, reset };
    /// Whether a new state of the source concerns the dependent. None means always.
    using Filter = std::function<bool(const AnyState& next)>;

    struct Dependent {
        Node* node;
        Filter filter;
    };
    struct Listener {
        std::function<void(const AnyState& previous, const AnyState& next)> callback;
        bool cancelled = false;
    };

    const void* key = nullptr;
    Definition definition;
    AnyState state;
    ErrorPtr buildError;
    std::shared_ptr<void> notifier;

    Status status = Status::stale;
    Cause cause = Cause::dependency;
    bool updating = false;
    bool isEffect = false;
    /// Counts the builds; a `Ref` of an earlier one can no longer publish or watch.
    quint64 generation = 0;
    bool buildSuperseded = false;
    int keepAliveCount = 0;

    std::vector<std::shared_ptr<Node>> sources;
    std::vector<Dependent> dependents;
    std::vector<std::shared_ptr<Listener>> listeners;
    std::vector<Job> onDispose;
    std::vector<std::function<void(bool listened)>> onListenedChange;

    bool isListened() const { return !listeners.empty() || !dependents.empty(); }
};

using NodePtr = std::shared_ptr<Node>;

class Graph : public std::enable_shared_from_this<Graph> {
public:
    /// The provider's node, made but not built if it is new.
    NodePtr node(const void* key, const Definition& definition);
    NodePtr find(const void* key) const;
    void override(const void* key, Definition definition);

    /// Brings the node up to date. Throws at a cycle.
    void update(const NodePtr& node);
    /// `update`, then the state. Throws what the build threw; a failed build is tried again.
    AnyState read(const NodePtr& node);
    void addDependency(const NodePtr& dependent, const NodePtr& source, Node::Filter filter);
    Subscription listen(const NodePtr& node, Node::Listener listener);
    Subscription keepAlive(const NodePtr& node);
    Subscription startEffect(std::function<void(const Ref&)> effect);

    /// Outside builds and listeners, every listener has been called when this returns.
    void publish(const NodePtr& node, AnyState state);
    void invalidate(const NodePtr& node, Node::Cause cause);
    void close();

private:
    struct Notification {
        std::vector<std::shared_ptr<Node::Listener>> listeners;
        AnyState previous;
        AnyState next;
    };

    void rebuild(const NodePtr& node);
    static void tearDown(Node& node);
    void dropSources(Node& node);
    void mark(Node& node, Node::Status status);
    void markDependents(Node& node);
    void listenedChanged(const NodePtr& node);
    void disposeIfUnused(const NodePtr& node);
    void flush();
    void flushLater();
    void refreshMarked();
    [[noreturn]] void throwCycle(const std::vector<const Node*>& path, const Node& again) const;

    std::unordered_map<const void*, NodePtr> nodes_;
    std::unordered_map<const void*, Definition> overrides_;
    /// In the order in which their first builds ended: what a node uses comes before it.
    std::vector<const void*> built_;
    std::vector<const Node*> updating_;
    std::deque<const void*> marked_;
    std::deque<Notification> notifications_;
    bool flushing_ = false;
    bool flushPosted_ = false;
    bool closed_ = false;
};

} // namespace detail
} // namespace zz
