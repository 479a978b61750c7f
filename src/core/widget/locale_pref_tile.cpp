#include "core/widget/locale_pref_tile.h"

#include "core/localization/locale_preferences.h"
#include "core/widget/kit.h"

namespace zz {

using namespace ui;

Node LocalePrefTile::build() {
    return tile(texts().settings.general.locale(), [this] { return choose(); })
        .subtitle(localeName(watch(localePreferencesProvider)))
        .icon(Icon::language)
        .chevron();
}

Task<> LocalePrefTile::choose() {
    QStringList names;
    for (const AppLocale locale : appLocales)
        names.append(localeName(locale));
    const int current = static_cast<int>(read(localePreferencesProvider));
    if (const auto chosen = co_await showChoiceDialog(this, texts().settings.general.locale(), names, current))
        co_await notifier(localePreferencesProvider).changeLocale(appLocales.at(*chosen));
}

} // namespace zz
