/// The state of an asynchronous provider.
#pragma once

#include "base/error.h"

#include <concepts>
#include <memory>

namespace zz {

/// Loading, a value or an error. A loading or failed state still carries the value that came before it, if any.
/// Cheap to copy.
template <class T> class AsyncValue {
public:
    using Value = T;

    /// Loading, or loading again because something it depends on changed.
    static AsyncValue loading() { return AsyncValue(Kind::loading); }
    /// Loading again because it was invalidated.
    static AsyncValue refreshing() { return AsyncValue(Kind::refreshing); }
    static AsyncValue data(T value) { return AsyncValue(Kind::data, std::make_shared<const T>(std::move(value))); }
    static AsyncValue failure(ErrorPtr error) { return AsyncValue(Kind::failure, nullptr, std::move(error)); }

    AsyncValue() = default;

    bool isLoading() const { return kind_ == Kind::loading || kind_ == Kind::refreshing; }
    /// Loading after an invalidation, with the old value carried: a page keeps showing that instead of a ring.
    bool isRefreshing() const { return kind_ == Kind::refreshing && hasValue(); }
    /// Settled on a value.
    bool isData() const { return kind_ == Kind::data; }
    bool hasError() const { return kind_ == Kind::failure; }
    /// Has a value, its own or a carried one.
    bool hasValue() const { return bool(value_); }

    const ErrorPtr& error() const { return error_; }
    const T* valueOrNull() const { return value_.get(); }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    /// The value, its own or a carried one. Without one it throws the error, or that it is still loading.
    const T& value() const {
        if (value_)
            return *value_;
        if (error_)
            std::rethrow_exception(error_);
        throw Error(QStringLiteral("the value is still loading"));
    }

    /// This state, with the value of `previous` if it has none of its own.
    AsyncValue carrying(const AsyncValue& previous) const {
        return AsyncValue(kind_, value_ ? value_ : previous.value_, error_);
    }

    /// Errors compare by identity, so the same failure twice is two changes.
    bool operator==(const AsyncValue& other) const {
        if (kind_ != other.kind_ || error_ != other.error_)
            return false;
        if constexpr (std::equality_comparable<T>) {
            if (value_ && other.value_ && value_ != other.value_)
                return *value_ == *other.value_;
        }
        return value_ == other.value_;
    }

private:
    enum class Kind { loading, refreshing, data, failure };

    explicit AsyncValue(Kind kind, std::shared_ptr<const T> value = {}, ErrorPtr error = {})
        : kind_(kind), value_(std::move(value)), error_(std::move(error)) {}

    Kind kind_ = Kind::loading;
    std::shared_ptr<const T> value_;
    ErrorPtr error_;
};

} // namespace zz
