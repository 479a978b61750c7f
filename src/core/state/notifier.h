/// State with operations: a class derived from `Notifier`, `AsyncNotifier` or `StreamNotifier`, and its provider.
///
///     class Counter : public Notifier<int> {
///     public:
///         int build(Ref) override { return 0; }
///         void increment() { setState(state() + 1); }
///     };
///     const NotifierProvider<Counter> counterProvider("counter");
///     scope.notifier(counterProvider).increment();
///
/// The object outlives rebuilds (`build` is called on it again) and is destroyed when its provider is disposed, which
/// ends its member coroutines. A constructor may take a `Scope`.
#pragma once

#include "core/state/provider.h"

namespace zz {
namespace detail {

template <class S> class NotifierBase : public Guarded {
public:
    using State = S;

    virtual ~NotifierBase() = default;

    /// Throws inside the first synchronous `build`, where there is none yet.
    S state() const {
        const NodePtr node = Publisher::upToDate(ref());
        if (!node || !node->state)
            throw Error(QStringLiteral("the notifier has no state"));
        return *static_cast<const S*>(node->state.get());
    }

protected:
    /// The handle of the latest build. Inside an asynchronous `build`, use its parameter instead.
    const Ref& ref() const { return *ref_; }

private:
    template <class N> friend class zz::NotifierProvider;

    std::optional<Ref> ref_;
};

template <class T> class AsyncNotifierBase : public NotifierBase<AsyncValue<T>> {
protected:
    /// A loading or failed state carries the value before it.
    void setState(const AsyncValue<T>& state) {
        Publisher::upToDate(this->ref());
        Publisher::publishCarrying(this->ref(), state);
    }
    void setLoading() { setState(AsyncValue<T>::loading()); }
    void setValue(T value) { setState(AsyncValue<T>::data(std::move(value))); }
    void setError(ErrorPtr error) { setState(AsyncValue<T>::failure(std::move(error))); }

    /// Drops whatever the running build has yet to deliver, so that it cannot overwrite a newer state.
    void supersedeBuild() {
        if (const NodePtr node = Publisher::upToDate(this->ref()))
            node->buildSuperseded = true;
    }
};

} // namespace detail

template <class T> class Notifier : public detail::NotifierBase<T> {
public:
    virtual T build(Ref ref) = 0;

protected:
    void setState(T state) {
        detail::Publisher::upToDate(this->ref());
        detail::Publisher::publish<T>(this->ref(), std::move(state));
    }
};

template <class T> class AsyncNotifier : public detail::AsyncNotifierBase<T> {
public:
    virtual Task<T> build(Ref ref) = 0;
};

template <class T> class StreamNotifier : public detail::AsyncNotifierBase<T> {
public:
    virtual Stream<T> build(Ref ref) = 0;
};

template <class N> class NotifierProvider : public ProviderOf<typename N::State> {
public:
    using State = typename N::State;
    using Factory = std::function<std::shared_ptr<N>(Scope)>;

    explicit NotifierProvider(const char* name, Lifetime lifetime = Lifetime::keepAlive)
        : NotifierProvider(name, Factory(&construct), lifetime) {}

    NotifierProvider(const char* name, Factory create, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderOf<State>(name, lifetime, [create](const Ref& ref) { build(ref, create); }) {}

private:
    static std::shared_ptr<N> construct(Scope scope) {
        if constexpr (std::constructible_from<N, Scope>)
            return std::make_shared<N>(std::move(scope));
        else
            return std::make_shared<N>();
    }

    static void build(const Ref& ref, const Factory& create) {
        const detail::NodePtr node = detail::Publisher::node(ref);
        if (!node->notifier)
            node->notifier = create(ref);
        N& notifier = *static_cast<N*>(node->notifier.get());
        static_cast<detail::NotifierBase<State>&>(notifier).ref_ = ref;

        if constexpr (std::derived_from<N, Notifier<State>>) {
            detail::Publisher::publish<State>(ref, static_cast<Notifier<State>&>(notifier).build(ref));
        } else {
            detail::Publisher::buildAsync<typename State::Value>(ref,
                                                                 [&](const Ref& ref) { return notifier.build(ref); });
        }
    }
};

} // namespace zz
