/// A preference as a provider: readers watch its value, writers call its notifier.
///
///     const PreferenceProvider<int> port = PreferencesNotifier<int>::create("port", 80, {.validator = isValidPort});
///     co_await scope.notifier(port).update(8080);
#pragma once

#include "core/preferences/preferences_entry.h"
#include "core/preferences/preferences_provider.h"
#include "core/state/notifier.h"

namespace zz {

template <class T, class P = T> class PreferencesNotifier;
template <class T, class P = T> using PreferenceProvider = NotifierProvider<PreferencesNotifier<T, P>>;

/// The state changes only through this notifier: a change made to the store behind it is not seen until it is rebuilt.
/// Building it before the store has loaded throws.
template <class T, class P> class PreferencesNotifier final : public Notifier<T> {
public:
    /// Those of `PreferencesEntry`, and one more.
    struct Options {
        std::function<T(const P&)> mapFrom;
        std::function<P(const T&)> mapTo;
        std::function<bool(const T&)> validator;
        /// Asked at each build; a value that it gives replaces the default.
        std::function<std::optional<T>(const Ref&)> defaultValueFunction;
    };

    /// `key` is a literal: it also names the provider.
    static PreferenceProvider<T, P> create(const char* key, T defaultValue, Options options = {}) {
        return providerOf(key, std::move(defaultValue), std::move(options), Lifetime::keepAlive);
    }

    static PreferenceProvider<T, P> createAutoDispose(const char* key, T defaultValue) {
        return providerOf(key, std::move(defaultValue), {}, Lifetime::autoDispose);
    }

    PreferencesNotifier(QString key, T defaultValue, Options options)
        : key_(std::move(key)), defaultValue_(std::move(defaultValue)), options_(std::move(options)) {}

    T build(Ref ref) override {
        auto preferences = ref.read(sharedPreferencesProvider).value();
        const auto computedDefault = options_.defaultValueFunction ? options_.defaultValueFunction(ref) : std::nullopt;
        entry_ = PreferencesEntry<T, P>(std::move(preferences), key_, computedDefault.value_or(defaultValue_),
                                        {options_.mapFrom, options_.mapTo, options_.validator});
        return entry_->read();
    }

    const PreferencesEntry<T, P>& entry() const { return entry_.value(); }

    /// The state becomes `value` once it is in the file, and stays as it is when it was rejected or not written.
    Task<> update(T value) {
        const Subscription untilWritten = this->ref().keepAlive();
        if (co_await entry().write(value))
            this->setState(std::move(value));
    }

    /// `update` with a value in its stored form; fails as `PreferencesEntry::writeRaw` does.
    Task<> updateRaw(PreferenceValue stored) {
        const Subscription untilWritten = this->ref().keepAlive();
        if (auto value = co_await entry().writeRaw(std::move(stored)))
            this->setState(std::move(*value));
    }

    /// Removes the stored value, and has the default settled anew.
    Task<> reset() {
        const Subscription untilWritten = this->ref().keepAlive();
        co_await entry().remove();
        this->ref().invalidateSelf();
    }

private:
    static PreferenceProvider<T, P> providerOf(const char* key, T defaultValue, Options options, Lifetime lifetime) {
        const auto make = [=](Scope) { return std::make_shared<PreferencesNotifier>(key, defaultValue, options); };
        return PreferenceProvider<T, P>(key, make, lifetime);
    }

    QString key_;
    T defaultValue_;
    Options options_;
    std::optional<PreferencesEntry<T, P>> entry_;
};

// Compiled once, in preferences_notifier.cpp.
extern template class PreferencesNotifier<bool>;
extern template class PreferencesNotifier<int>;
extern template class PreferencesNotifier<QString>;
extern template class PreferencesNotifier<QStringList>;

} // namespace zz
