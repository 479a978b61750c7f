#include "core/localization/app_locale.h"

#include <QStringList>
#include <algorithm>

namespace zz {
namespace {

struct Language {
    QStringView code;
    QStringView nativeName;
};

/// In the order of `AppLocale`.
constexpr Language languages[] = {
    {u"en", u"English"},     {u"ar", u"العربية"}, {u"bn", u"বাংলা"},
    {u"de", u"Deutsch"},     {u"es", u"Español"}, {u"fa", u"فارسی"},
    {u"fr", u"Français"},    {u"hi", u"हिन्दी"},   {u"id", u"Bahasa Indonesia"},
    {u"it", u"Italiano"},    {u"ja", u"日本語"},  {u"ko", u"한국어"},
    {u"nl", u"Nederlands"},  {u"pl", u"Polski"},  {u"pt", u"Português"},
    {u"ru", u"Русский"},     {u"th", u"ไทย"},     {u"tr", u"Türkçe"},
    {u"uk", u"Українська"},  {u"ur", u"اردو"},    {u"vi", u"Tiếng Việt"},
    {u"zh", u"中文 (简体)"},
};
static_assert(std::size(languages) == appLocales.size());

const Language& languageOf(AppLocale locale) {
    return languages[static_cast<std::size_t>(locale)];
}

} // namespace

QString languageCode(AppLocale locale) {
    return languageOf(locale).code.toString();
}

QString localeName(AppLocale locale) {
    return languageOf(locale).nativeName.toString();
}

bool isRtl(AppLocale locale) {
    return toQLocale(locale).textDirection() == Qt::RightToLeft;
}

QLocale toQLocale(AppLocale locale) {
    return QLocale(languageCode(locale));
}

std::optional<AppLocale> appLocaleByName(QStringView name) {
    for (const AppLocale locale : appLocales) {
        if (languageOf(locale).code == name) {
            return locale;
        }
    }
    return std::nullopt;
}

void applyDateLocale(AppLocale locale) {
    QLocale::setDefault(toQLocale(locale));
}

AppLocale AppLocaleUtils::matchLocale(QStringView tag) {
    const auto languageEnd = std::find_if(tag.begin(), tag.end(), [](QChar c) { return c == u'_' || c == u'-'; });
    return appLocaleByName(QStringView(tag.begin(), languageEnd)).value_or(AppLocale::en);
}

AppLocale AppLocaleUtils::findDeviceLocale() {
    // Not the system locale's name: on Windows that is the regional format, which may differ from the language.
    return matchLocale(QLocale::system().uiLanguages().value(0));
}

QList<QLocale> AppLocaleUtils::supportedLocales() {
    QList<QLocale> locales;
    for (const AppLocale locale : appLocales) {
        locales.append(toQLocale(locale));
    }
    return locales;
}

} // namespace zz
