/// Durations as a person reads them at a glance, in the units of each locale.
#pragma once

#include "core/localization/app_locale.h"

#include <QString>

#include <chrono>

namespace zz {

/// In the duration's largest unit, from seconds to days, rounded: "17 h", "17 Std.", "17時間".
[[nodiscard]] QString approximateDuration(std::chrono::seconds duration, AppLocale locale);

} // namespace zz
