/// The handles through which code reaches the providers: `Scope` anywhere, `Ref` inside a provider's build.
#pragma once

#include "async/task.h"
#include "core/state/async_value.h"
#include "core/state/graph.h"

namespace zz {

/// What every provider is: a name for one piece of state of type `S`. The state itself lives in a container.
template <class S> class ProviderOf {
public:
    using State = S;

    const detail::Definition& definition() const { return definition_; }

protected:
    ProviderOf(const char* name, Lifetime lifetime, std::function<void(const Ref&)> build)
        : definition_{name, lifetime, std::move(build), &equal} {}

private:
    static bool equal(const void* a, const void* b) {
        if constexpr (std::equality_comparable<S>)
            return *static_cast<const S*>(a) == *static_cast<const S*>(b);
        return false;
    }

    detail::Definition definition_;
};

template <class T> class StateProvider;
template <class N> class NotifierProvider;

/// A cheap, copyable handle of the container, for widgets and services. It does not keep the container alive: once
/// that is gone, its operations throw `Cancelled`.
///
/// Listeners hear of every change, in order; a state equal to the one before is no change.
class Scope {
public:
    /// The current state, built now if need be. Throws what a synchronous build threw.
    template <class S> S read(const ProviderOf<S>& provider) const { return as<S>(graph()->read(nodeOf(provider))); }

    /// The object behind the provider, to call its operations. Do not keep it across a `co_await` unless the provider
    /// is kept alive.
    template <class N> N& notifier(const NotifierProvider<N>& provider) const {
        const detail::NodePtr node = nodeOf(provider);
        if (!node->updating)
            graph()->read(node);
        if (!node->notifier)
            throw Error(QStringLiteral("%1 has no notifier").arg(QLatin1String(provider.definition().name)));
        return *static_cast<N*>(node->notifier.get());
    }

    /// The value or error on which the provider has settled, or will settle next. It follows rebuilds meanwhile.
    template <class T> Task<T> future(const ProviderOf<AsyncValue<T>>& provider) const {
        const Completer<T> completer;
        const auto waiting = std::make_shared<Subscription>();
        const auto settle = [completer, waiting](const AsyncValue<T>& state) {
            if (state.isLoading())
                return;
            state.hasError() ? completer.fail(state.error()) : completer.complete(state.value());
            waiting->cancel();
        };
        settle(read(provider));
        if (!completer.isDone())
            *waiting = listen(provider, settle);
        return completer.task();
    }

    template <class T> void set(const StateProvider<T>& provider, std::type_identity_t<T> value) const {
        const detail::NodePtr node = nodeOf(provider);
        graph()->update(node);
        graph()->publish(node, std::make_shared<const T>(std::move(value)));
    }

    /// Has the provider built again: at its next read, or in the next turn if it is listened to.
    template <class S> void invalidate(const ProviderOf<S>& provider) const {
        markStale(&provider, detail::Node::Cause::refresh);
    }

    /// `invalidate`, and the loading state does not carry the old value.
    template <class T> void reset(const ProviderOf<AsyncValue<T>>& provider) const {
        markStale(&provider, detail::Node::Cause::reset);
    }

    /// Whether the provider has been used and not disposed. Builds nothing.
    template <class S> bool exists(const ProviderOf<S>& provider) const { return bool(graph()->find(&provider)); }

    /// Builds the provider and calls `callback(next)` or `callback(previous, next)` at each later change.
    template <class S, class F> Subscription listen(const ProviderOf<S>& provider, F callback) const {
        const auto untyped = [callback](const detail::AnyState& previous, const detail::AnyState& next) {
            if constexpr (std::invocable<F, const S&>)
                callback(as<S>(next));
            else
                callback(as<S>(previous), as<S>(next));
        };
        return graph()->listen(nodeOf(provider), {untyped});
    }

    /// The same for as long as `owner` lives.
    template <class S, class F> void listen(QObject* owner, const ProviderOf<S>& provider, F callback) const {
        listen(provider, std::move(callback)).bindTo(owner);
    }

    /// Calls `callback(state)` now and at each change, for as long as `owner` lives.
    template <class S, class F> void observe(QObject* owner, const ProviderOf<S>& provider, F callback) const {
        listen(owner, provider, callback);
        callback(read(provider));
    }

    /// Runs `effect` now and again whenever something that it watched through its `Ref` changed, for as long as
    /// `owner` lives. For a view that shows several providers.
    void effect(QObject* owner, std::function<void(const Ref&)> effect) const;

protected:
    explicit Scope(std::weak_ptr<detail::Graph> graph) : graph_(std::move(graph)) {}

    std::shared_ptr<detail::Graph> graph() const;
    bool isOpen() const { return !graph_.expired(); }
    template <class S> detail::NodePtr nodeOf(const ProviderOf<S>& provider) const {
        return graph()->node(&provider, provider.definition());
    }
    template <class S> static const S& as(const detail::AnyState& state) { return *static_cast<const S*>(state.get()); }

private:
    void markStale(const void* key, detail::Node::Cause cause) const;

    std::weak_ptr<detail::Graph> graph_;
};

/// The handle of one build of one provider. When the provider is rebuilt or disposed, the handle still reads, but
/// watches nothing, and what it registers ends at once.
class Ref : public Scope {
public:
    Ref(std::weak_ptr<detail::Graph> graph, const detail::NodePtr& node);

    /// Reads, and has this provider rebuilt when the state changes.
    template <class S> S watch(const ProviderOf<S>& provider) const { return as<S>(depend(nodeOf(provider), {})); }

    /// Gives `select(state)`, and has this provider rebuilt only when that changes.
    template <class S, class F> auto watch(const ProviderOf<S>& provider, F select) const {
        const auto selected = select(read(provider));
        depend(nodeOf(provider), [=](const detail::AnyState& next) { return select(as<S>(next)) != selected; });
        return selected;
    }

    /// `future`, and has this provider rebuilt when the other one changes after it has given that outcome.
    template <class T> Task<T> watchFuture(const ProviderOf<AsyncValue<T>>& provider) const {
        const auto awaited = std::make_shared<bool>(read(provider).isLoading());
        depend(nodeOf(provider), [awaited](const detail::AnyState& next) {
            return !std::exchange(*awaited, *awaited && as<AsyncValue<T>>(next).isLoading());
        });
        return future(provider);
    }

    /// Listens until this build ends, without being rebuilt.
    template <class S, class F> void listen(const ProviderOf<S>& provider, F callback) const {
        own(Scope::listen(provider, std::move(callback)));
    }

    /// Calls `callback` when this build ends: before the next build, or when the provider is disposed.
    void onDispose(Job callback) const;
    /// Keeps a subscription or a timer until this build ends.
    template <class Handle> void own(Handle handle) const {
        onDispose([handle = std::move(handle)]() mutable { handle.cancel(); });
    }
    /// Calls `callback(false)` when the last listener or watcher leaves, and `callback(true)` when a first one comes.
    void onListenedChange(std::function<void(bool listened)> callback) const;
    /// While the handle is held, an auto-dispose provider is not disposed.
    Subscription keepAlive() const;

    /// `invalidate` for this provider; does nothing once this build has ended.
    void invalidateSelf() const;
    /// False once the provider was invalidated, rebuilt or disposed. Ask after a `co_await`, before a side effect.
    bool isCurrent() const;

private:
    friend struct detail::Publisher;

    /// Null once this build has ended.
    detail::NodePtr currentNode() const;
    detail::AnyState depend(const detail::NodePtr& source, detail::Node::Filter filter) const;

    std::weak_ptr<detail::Node> node_;
    quint64 generation_;
};

} // namespace zz
