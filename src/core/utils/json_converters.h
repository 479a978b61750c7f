/// The stored and JSON forms of durations and ranges.
#pragma once

#include "core/model/optional_range.h"

#include <chrono>

namespace zz {

struct IntervalInSecondsConverter {
    static constexpr std::chrono::seconds fromJson(qint64 seconds) { return std::chrono::seconds(seconds); }

    /// Drops what is less than a second.
    template <class Rep, class Period> static constexpr qint64 toJson(std::chrono::duration<Rep, Period> interval) {
        return std::chrono::duration_cast<std::chrono::seconds>(interval).count();
    }
};

struct OptionalRangeJsonConverter {
    static QString toJson(const OptionalRange& range) { return range.format(); }
};

} // namespace zz
