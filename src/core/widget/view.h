#pragma once
/// A page, a dialog or any part of one that has state. `build` describes the whole picture from the present state
/// and runs again, in a later turn, whenever that may have changed: a watched provider, a `State`, typed text, the
/// locale, or the parent view. A view is destroyed when it leaves the tree, which ends its member coroutines; so
/// after a `co_await` it is always still there.

#include "async/clock.h"
#include "core/localization/translations.h"
#include "core/state/scope.h"
#include "core/widget/action.h"
#include "core/widget/kit_words.h"
#include "core/widget/node.h"

#include <map>

namespace zz {
class Router;
class InAppNotificationController;
} // namespace zz

namespace zz::ui {

class AppHost;

inline constexpr Duration snackBarDuration = 4s;

class View : public QObject {
public:
    /// Runs once, before the first build. A constructor is too early for everything below.
    virtual void init() {}
    /// Decides nothing and changes nothing: it only describes.
    virtual Node build() = 0;
    /// Runs once, before the view is destroyed.
    virtual void dispose() {}

    /// For `build`: the provider's state, and a rebuild when it changes.
    template <class S> S watch(const ProviderOf<S>& provider) {
        Watch& entry = watches_[&provider];
        entry.used = true;
        if (!entry.subscription)
            entry.subscription = scope().listen(provider, [this](const S&) { rebuild(); });
        return scope().read(provider);
    }
    template <class S> S read(const ProviderOf<S>& provider) const { return scope().read(provider); }
    template <class N> N& notifier(const NotifierProvider<N>& provider) const { return scope().notifier(provider); }
    /// For `init`: calls `callback(next)` or `callback(previous, next)` at each change while the view lives.
    template <class S, class F> void listen(const ProviderOf<S>& provider, F callback) {
        scope().listen(this, provider, std::move(callback));
    }

    const Translations& texts() const;
    const KitWords& words() const;
    /// Whether the window is too narrow for the rail.
    bool isNarrow() const;

    const Scope& scope() const;
    Clock& clock() const;
    Router& router() const;
    InAppNotificationController& toasts() const;
    void showSnackBar(const QString& text, Tone tone = Tone::normal, Duration duration = snackBarDuration) const;

    void rebuild();
    /// Runs `action` in a later turn if the view still lives: the way to act on what a build has noticed.
    void later(Action action);
    /// Takes the keyboard focus away from whichever of its controls has it.
    void unfocus() const;

    bool isMounted() const { return host_ != nullptr; }
    AppHost& host() const;
    /// The nearest view of that class around this one, or null.
    template <class V> V* ancestor() const {
        for (View* view = parentView(); view; view = view->parentView()) {
            if (auto* found = dynamic_cast<V*>(view))
                return found;
        }
        return nullptr;
    }
    /// The view whose `build` is running, or null.
    static View* building();

private:
    friend class ViewPanel;

    struct Watch {
        Subscription subscription;
        bool used = false;
    };

    View* parentView() const;

    AppHost* host_ = nullptr;
    QWidget* panel_ = nullptr;
    std::map<const void*, Watch> watches_;
    bool stale_ = false;
};

/// A member of a view that rebuilds it when set: `State<bool> busy_{this};`.
template <class T> class State {
public:
    explicit State(View* view, T initial = {}) : view_(view), value_(std::move(initial)) {}
    State(const State&) = delete;

    State& operator=(T value) {
        value_ = std::move(value);
        view_->rebuild();
        return *this;
    }
    operator const T&() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    View* view_;
    T value_;
};

/// The untyped form of `view`.
Node viewNode(const std::type_info& type, std::function<std::unique_ptr<View>()> create,
              std::function<void(View&)> setProps = {});

/// A `V` in the tree, made once and kept while it stays in its place. `props` go to its `setProps` before each build.
template <class V, class... Props> Node view(Props... props) {
    return viewNode(
        typeid(V), [] { return std::make_unique<V>(); },
        [... props = std::move(props)]([[maybe_unused]] View& view) {
            if constexpr (sizeof...(Props) > 0)
                static_cast<V&>(view).setProps(props...);
        });
}

} // namespace zz::ui
