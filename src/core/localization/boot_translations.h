/// Chooses the language of the start-up screens, before the state container exists.
#pragma once

#include "async/clock.h"
#include "async/task.h"
#include "core/localization/translations.h"

namespace zz {

/// Sets `bootT` and the date locale to the stored locale, or silently to the device's at any trouble. Never fails, and
/// waits at most three seconds for the preferences.
Task<> initBootTranslations(Clock& clock = systemClock(), AppLocale deviceLocale = AppLocaleUtils::findDeviceLocale());

/// The same, given the reading of the stored locale's name.
Task<> initBootTranslations(Clock& clock, AppLocale deviceLocale, Task<std::optional<QString>> storedName);

} // namespace zz
