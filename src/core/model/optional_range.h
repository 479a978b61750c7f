/// An integer range whose ends may be absent, written as "5" or "10-30".
#pragma once

#include <QString>

#include <optional>

namespace zz {

/// Nothing relates the ends: `min` may exceed `max`, and either may stand alone.
struct OptionalRange {
    std::optional<qint64> min;
    std::optional<qint64> max;

    /// One number is `min`. The empty text is the empty range if `allowEmpty`. Throws `Error` for anything else.
    static OptionalRange parse(const QString& text, bool allowEmpty = false);

    /// The ends that are present, joined by "-": the form in storage and in the core's options.
    QString format() const;
    /// For logs.
    QString toString() const;
    /// An object with the members "min" and "max".
    QString toJson() const;

    bool operator==(const OptionalRange&) const = default;
};

size_t qHash(const OptionalRange& range, size_t seed = 0);

} // namespace zz
