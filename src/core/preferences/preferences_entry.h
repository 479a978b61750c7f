/// One typed preference: a key, a default, and optionally converters and a validator.
#pragma once

#include "core/logger/logger.h"
#include "core/preferences/preferences_store.h"

#include <functional>
#include <utility>

namespace zz {
namespace detail {

template <class T> constexpr bool isOptional = false;
template <class T> constexpr bool isOptional<std::optional<T>> = true;

/// The store's five types, `int` for an integer that fits, and an optional of any of these.
template <class T>
constexpr bool isStorable = std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64> ||
                            std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, QStringList>;
template <class T> constexpr bool isStorable<std::optional<T>> = isStorable<T>;

template <class T> T fromStored(const PreferenceValue& stored) {
    if constexpr (isOptional<T>) {
        return fromStored<typename T::value_type>(stored);
    } else {
        if constexpr (std::is_same_v<T, int>) {
            if (const auto* integer = std::get_if<qint64>(&stored); integer && std::in_range<int>(*integer))
                return static_cast<int>(*integer);
        } else if constexpr (isStorable<T>) {
            if (const auto* value = std::get_if<T>(&stored))
                return *value;
        }
        throw PreferenceTypeException("the value is no " + typeName(typeid(T)));
    }
}

/// None for what the store cannot hold.
template <class T> std::optional<PreferenceValue> toStored(const T& value) {
    if constexpr (isOptional<T>)
        return value ? toStored(*value) : std::nullopt;
    else if constexpr (isStorable<T>)
        return PreferenceValue(value);
    else
        return std::nullopt;
}

QString storedText(const std::optional<PreferenceValue>& stored);

} // namespace detail

/// T is the value's type and P its stored type. Without converters they are the same: `QString`, `bool`, `qint64`,
/// `int`, `double`, `QStringList` or an optional of one. An absent optional cannot be written: `remove` the key.
template <class T, class P = T> class PreferencesEntry : InfraLogger {
    static_assert(detail::isStorable<P>, "give the entry a stored type and converters");

public:
    struct Options {
        /// May throw: the stored form then reads as the default.
        std::function<T(const P&)> mapFrom;
        std::function<P(const T&)> mapTo;
        std::function<bool(const T&)> validator;
    };

    PreferencesEntry(std::shared_ptr<PreferencesStore> preferences, QString key, T defaultValue, Options options = {})
        : preferences_(std::move(preferences)), key_(std::move(key)), defaultValue_(std::move(defaultValue)),
          options_(std::move(options)) {}

    const QString& key() const { return key_; }
    const T& defaultValue() const { return defaultValue_; }

    /// Never fails: whatever is missing, mistyped, unconvertible or invalid gives the default.
    T read() const {
        try {
            if (Logger::isEnabled(LoggerLevel::debug))
                logger().debug("getting persisted preference " + label());
            const auto stored = preferences_->get(key_);
            T value = stored ? valueOf(*stored) : defaultValue_;
            return isValid(value) ? value : defaultValue_;
        } catch (...) {
            warnOfError("getting");
            return defaultValue_;
        }
    }

    /// False when the value was rejected or not written. Only an error of `mapTo` fails the task.
    Task<bool> write(T value) const { return writeWith(*this, std::move(value)); }

    /// Writes a value given in its stored form, and gives it, or none when `write` gave false. An argument of the
    /// wrong type or an error of `mapFrom` fails the task.
    Task<std::optional<T>> writeRaw(PreferenceValue stored) const { return writeRawWith(*this, std::move(stored)); }

    /// Never fails.
    Task<> remove() const { return removeWith(*this); }

private:
    // The coroutines own a copy of the entry, so that a temporary one can be written through.
    static Task<bool> writeWith(PreferencesEntry entry, T value) {
        const auto& mapTo = entry.options_.mapTo;
        const auto stored = mapTo ? detail::toStored(mapTo(value)) : detail::toStored(value);
        entry.logger().debug("updating preference " + entry.label() + " to [" + detail::storedText(stored) + "]");
        try {
            if (!entry.isValid(value)) {
                entry.logger().warning("invalid value [" + detail::storedText(stored) + "] for preference " +
                                       entry.label());
                co_return false;
            }
            if (!stored)
                throw PreferenceTypeException("Invalid Type");
            co_return co_await entry.preferences_->set(entry.key_, *stored);
        } catch (...) {
            entry.warnOfError("updating");
            co_return false;
        }
    }

    static Task<std::optional<T>> writeRawWith(PreferencesEntry entry, PreferenceValue stored) {
        T value = entry.valueOf(stored);
        if (!co_await entry.write(value))
            co_return std::nullopt;
        co_return std::optional<T>(std::in_place, std::move(value));
    }

    static Task<> removeWith(PreferencesEntry entry) {
        try {
            co_await entry.preferences_->remove(entry.key_);
        } catch (...) {
            entry.warnOfError("removing");
        }
    }

    T valueOf(const PreferenceValue& stored) const {
        return options_.mapFrom ? options_.mapFrom(detail::fromStored<P>(stored)) : detail::fromStored<T>(stored);
    }

    bool isValid(const T& value) const { return !options_.validator || options_.validator(value); }

    QString label() const { return "[" + key_ + "](" + typeName(typeid(T)) + ")"; }

    void warnOfError(const QString& doing) const {
        const ErrorPtr error = std::current_exception();
        logger().warning("error " + doing + " preference[" + key_ + "]: " + errorText(error), error);
    }

    std::shared_ptr<PreferencesStore> preferences_;
    QString key_;
    T defaultValue_;
    Options options_;
};

} // namespace zz
