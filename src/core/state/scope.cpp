#include "core/state/scope.h"

namespace zz {

void Scope::effect(QObject* owner, std::function<void(const Ref&)> effect) const {
    const QPointer<QObject> guard = owner;
    Subscription running = graph()->startEffect(std::move(effect));
    if (guard)
        std::move(running).bindTo(owner);
}

std::shared_ptr<detail::Graph> Scope::graph() const {
    auto graph = graph_.lock();
    if (!graph)
        throw Cancelled();
    return graph;
}

void Scope::markStale(const void* key, detail::Node::Cause cause) const {
    if (const detail::NodePtr node = graph()->find(key))
        graph()->invalidate(node, cause);
}

Ref::Ref(std::weak_ptr<detail::Graph> graph, const detail::NodePtr& node)
    : Scope(std::move(graph)), node_(node), generation_(node->generation) {}

void Ref::onDispose(Job callback) const {
    if (const detail::NodePtr node = currentNode())
        node->onDispose.push_back(std::move(callback));
    else
        callback();
}

void Ref::onListenedChange(std::function<void(bool)> callback) const {
    if (const detail::NodePtr node = currentNode())
        node->onListenedChange.push_back(std::move(callback));
}

Subscription Ref::keepAlive() const {
    const detail::NodePtr node = currentNode();
    return node ? graph()->keepAlive(node) : Subscription();
}

void Ref::invalidateSelf() const {
    if (const detail::NodePtr node = currentNode())
        graph()->invalidate(node, detail::Node::Cause::refresh);
}

bool Ref::isCurrent() const {
    const detail::NodePtr node = currentNode();
    return node && node->status != detail::Node::Status::stale;
}

detail::NodePtr Ref::currentNode() const {
    detail::NodePtr node = node_.lock();
    return node && node->generation == generation_ && isOpen() ? node : nullptr;
}

detail::AnyState Ref::depend(const detail::NodePtr& source, detail::Node::Filter filter) const {
    Result<detail::AnyState> state;
    try {
        state = graph()->read(source);
    } catch (...) {
        state = std::unexpected(std::current_exception());
    }
    // Also a source whose build failed is watched, so that its recovery reaches this provider.
    if (const detail::NodePtr node = currentNode(); node && !source->updating)
        graph()->addDependency(node, source, std::move(filter));
    if (!state)
        std::rethrow_exception(state.error());
    return *state;
}

} // namespace zz
