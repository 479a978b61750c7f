/// `Stream<T>`: values and errors that arrive over time on the UI thread, and the controller that feeds one.
#pragma once

#include "async/subscription.h"

#include <memory>
#include <optional>
#include <vector>

namespace zz {

/// What a source calls. All three are always set.
template <class T> struct Observer {
    std::function<void(const T&)> onValue;
    std::function<void(const ErrorPtr&)> onError;
    std::function<void()> onDone;
};

/// A recipe: its source runs anew for each listener and stops when that listener's subscription ends.
/// An error does not end a stream.
template <class T> class Stream {
public:
    using Value = T;
    using Source = std::function<Subscription(Observer<T>)>;

    explicit Stream(Source source) : source_(std::move(source)) {}

    /// The callbacks may run before this returns. Without `onError` an error is reported as unhandled.
    Subscription listen(std::function<void(const T&)> onValue, std::function<void(const ErrorPtr&)> onError = {},
                        std::function<void()> onDone = {}) const {
        if (!onError)
            onError = [](const ErrorPtr& error) { reportUnhandledError(QStringLiteral("stream"), error); };
        if (!onDone)
            onDone = [] {};
        return source_({std::move(onValue), std::move(onError), std::move(onDone)});
    }

    /// What `convert` throws becomes an error of the new stream.
    template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>> Stream<U> map(F convert) const {
        return Stream<U>([upstream = *this, convert](Observer<U> observer) {
            const auto onValue = [convert, observer](const T& value) {
                std::optional<U> converted;
                try {
                    converted.emplace(convert(value));
                } catch (...) {
                    return observer.onError(std::current_exception());
                }
                observer.onValue(*converted);
            };
            return upstream.listen(onValue, observer.onError, observer.onDone);
        });
    }

private:
    Source source_;
};

struct StreamOptions {
    /// A new listener gets the latest value at once.
    bool replayLatest = false;
    /// The first listener came.
    std::function<void()> onListen;
    /// The last listener left.
    std::function<void()> onCancel;
};

/// Feeds any number of listeners, before `add` returns. A listener may cancel, listen or destroy the controller while
/// it is called. Copies share one stream.
template <class T> class StreamController {
public:
    explicit StreamController(StreamOptions options = {}) { state_->options = std::move(options); }

    Stream<T> stream() const {
        return Stream<T>([state = state_](Observer<T> observer) { return subscribe(state, std::move(observer)); });
    }

    bool hasListener() const { return !state_->listeners.empty(); }
    bool isClosed() const { return state_->closed; }

    void add(T value) const {
        if (state_->options.replayLatest && !state_->closed)
            state_->latest.emplace(value);
        broadcast(state_->listeners, [&](const Observer<T>& observer) { observer.onValue(value); });
    }

    void addError(ErrorPtr error) const {
        broadcast(state_->listeners, [&](const Observer<T>& observer) { observer.onError(error); });
    }

    /// Ends the stream for present and later listeners.
    void close() const {
        state_->closed = true;
        broadcast(std::exchange(state_->listeners, {}), [](const Observer<T>& observer) { observer.onDone(); });
    }

private:
    struct Listener {
        Observer<T> observer;
        bool cancelled = false;
    };
    using Listeners = std::vector<std::shared_ptr<Listener>>;
    struct State {
        StreamOptions options;
        Listeners listeners;
        std::optional<T> latest;
        bool closed = false;
    };

    static void broadcast(const Listeners listeners, const auto& call) {
        for (const auto& listener : listeners) {
            if (!listener->cancelled)
                runReported("stream listener", [&] { call(listener->observer); });
        }
    }

    static Subscription subscribe(const std::shared_ptr<State> state, Observer<T> observer) {
        const auto listener = std::make_shared<Listener>(std::move(observer));
        const bool closed = state->closed;
        const bool first = state->listeners.empty();
        Subscription subscription([state, listener] {
            listener->cancelled = true;
            if (std::erase(state->listeners, listener) && state->listeners.empty() && state->options.onCancel)
                state->options.onCancel();
        });
        if (!closed)
            state->listeners.push_back(listener);
        if (const std::optional<T> latest = state->latest)
            listener->observer.onValue(*latest);
        if (closed)
            listener->observer.onDone();
        else if (first && state->options.onListen)
            state->options.onListen();
        return subscription;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zz
