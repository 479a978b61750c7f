#include "core/theme/app_theme_mode.h"

#include "core/localization/translations.h"

namespace zz {

QString present(AppThemeMode mode, const Translations& t) {
    const auto& modes = t.settings.general.themeModes;
    switch (mode) {
    case AppThemeMode::system:
        return modes.system();
    case AppThemeMode::light:
        return modes.light();
    case AppThemeMode::dark:
        return modes.dark();
    case AppThemeMode::black:
        return modes.black();
    }
    return {};
}

} // namespace zz
