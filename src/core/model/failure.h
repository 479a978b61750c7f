/// Failures: what a component tells its callers when something went wrong, in a form that a screen can show.
///
/// A feature declares one struct for each way to fail and joins them in a `FailureUnion`; see
/// features/proxy/model/proxy_failure.h. A failure travels in `std::expected`, and can be thrown like any `Error`.
#pragma once

#include "base/error.h"

#include <concepts>
#include <optional>
#include <variant>

namespace zz {

class Translations;

struct PresentableError {
    /// The headline. Toasts and placeholders show it alone.
    QString type;
    std::optional<QString> message;

    bool operator==(const PresentableError&) const = default;
};

class Failure : public Error {
public:
    using Error::Error;

    virtual PresentableError present(const Translations& t) const = 0;
    /// The error that an `UnexpectedFailure` wraps; null for every other failure.
    virtual ErrorPtr unexpectedError() const = 0;
};

/// The base of a variant that wraps an error nobody expected. That error, if there is one, is shown in its place.
struct UnexpectedFailure {
    ErrorPtr error;

    bool operator==(const UnexpectedFailure&) const = default;
};

/// The bases of the other variants. They only classify.
struct ExpectedFailure {
    bool operator==(const ExpectedFailure&) const = default;
};
struct ExpectedMeasuredFailure {
    bool operator==(const ExpectedMeasuredFailure&) const = default;
};

/// Each variant has `present(t)`, and `toString()` for logs.
template <class... Variants> class FailureUnion : public Failure {
public:
    template <class V>
        requires(std::same_as<V, Variants> || ...)
    FailureUnion(V variant) : Failure(variant.toString()), variant_(std::move(variant)) {}

    const std::variant<Variants...>& variant() const { return variant_; }
    template <class V> bool is() const { return std::holds_alternative<V>(variant_); }
    /// Null for another variant.
    template <class V> const V* as() const { return std::get_if<V>(&variant_); }

    PresentableError present(const Translations& t) const override {
        return std::visit([&](const auto& variant) { return variant.present(t); }, variant_);
    }

    ErrorPtr unexpectedError() const override {
        return std::visit(
            []<class V>(const V& variant) {
                if constexpr (std::derived_from<V, UnexpectedFailure>)
                    return variant.error;
                else
                    return ErrorPtr();
            },
            variant_);
    }

    bool operator==(const FailureUnion& other) const { return variant_ == other.variant_; }

private:
    std::variant<Variants...> variant_;
};

} // namespace zz
