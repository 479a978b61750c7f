/// The kinds of provider. A provider is a constant with static storage; its address is its identity:
///
///     extern const AsyncProvider<Plans> plansProvider;                                    // in the header
///     const AsyncProvider<Plans> plansProvider("plans", [](Ref ref) -> Task<Plans> {      // in the source
///         co_return co_await loadPlans(ref.watch(databasesProvider));
///     });
///
/// A service is provided as a `std::shared_ptr`. Providers with operations are in notifier.h.
#pragma once

#include "async/stream.h"
#include "core/state/scope.h"

namespace zz {
namespace detail {

/// How builds and notifiers put a state into their node.
struct Publisher {
    /// Null when the provider is gone.
    static NodePtr node(const Ref& ref) { return ref.isOpen() ? ref.node_.lock() : nullptr; }

    /// The provider's node with any pending rebuild done, so that the rebuild cannot overwrite what is published next.
    static NodePtr upToDate(const Ref& ref) {
        const NodePtr own = node(ref);
        if (own && !own->updating)
            ref.graph()->update(own);
        return own;
    }

    template <class S> static void publish(const Ref& ref, S state) {
        if (const NodePtr own = node(ref))
            ref.graph()->publish(own, std::make_shared<const S>(std::move(state)));
    }

    template <class T> static void publishCarrying(const Ref& ref, const AsyncValue<T>& state) {
        const NodePtr own = node(ref);
        publish(ref, own && own->state ? state.carrying(Ref::as<AsyncValue<T>>(own->state)) : state);
    }

    /// Publishes what a build produced, unless that build is no longer the provider's.
    template <class T> static void deliver(const Ref& ref, const AsyncValue<T>& state) {
        if (ref.isCurrent())
            upToDate(ref);
        if (ref.isCurrent() && !node(ref)->buildSuperseded)
            publishCarrying(ref, state);
    }

    template <class T> static void publishLoading(const Ref& ref) {
        const Node::Cause cause = node(ref)->cause;
        if (cause == Node::Cause::reset)
            publish(ref, AsyncValue<T>::loading());
        else
            publishCarrying(ref,
                            cause == Node::Cause::refresh ? AsyncValue<T>::refreshing() : AsyncValue<T>::loading());
    }

    template <class T> static void follow(const Ref& ref, const Task<T>& task) {
        task.whenDone([ref](const Task<T>& done) {
            deliver(ref, done.error() ? AsyncValue<T>::failure(done.error()) : AsyncValue<T>::data(done.result()));
        });
    }

    template <class T> static void follow(const Ref& ref, const Stream<T>& stream) {
        ref.own(stream.listen([ref](const T& value) { deliver(ref, AsyncValue<T>::data(value)); },
                              [ref](const ErrorPtr& error) { deliver(ref, AsyncValue<T>::failure(error)); }));
    }

    /// Runs a build that gives a task or a stream.
    template <class T> static void buildAsync(const Ref& ref, const auto& build) {
        publishLoading<T>(ref);
        try {
            follow<T>(ref, build(ref));
        } catch (...) {
            deliver(ref, AsyncValue<T>::failure(std::current_exception()));
        }
    }
};

} // namespace detail

/// A value computed from other providers, or a service.
template <class T> class Provider : public ProviderOf<T> {
public:
    Provider(const char* name, std::function<T(Ref)> build, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderOf<T>(name, lifetime, [build](const Ref& ref) { detail::Publisher::publish<T>(ref, build(ref)); }) {}
};

/// A value that anyone may `Scope::set`.
template <class T> class StateProvider : public Provider<T> {
public:
    StateProvider(const char* name, T initial, Lifetime lifetime = Lifetime::keepAlive)
        : Provider<T>(name, [initial](Ref) { return initial; }, lifetime) {}
};

/// The outcome of a task. A build that was overtaken by a newer one runs on, but its outcome is dropped.
template <class T> class AsyncProvider : public ProviderOf<AsyncValue<T>> {
public:
    AsyncProvider(const char* name, std::function<Task<T>(Ref)> build, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderOf<AsyncValue<T>>(name, lifetime,
                                    [build](const Ref& ref) { detail::Publisher::buildAsync<T>(ref, build); }) {}
};

/// The latest value or error of a stream.
template <class T> class StreamProvider : public ProviderOf<AsyncValue<T>> {
public:
    StreamProvider(const char* name, std::function<Stream<T>(Ref)> build, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderOf<AsyncValue<T>>(name, lifetime,
                                    [build](const Ref& ref) { detail::Publisher::buildAsync<T>(ref, build); }) {}
};

} // namespace zz
