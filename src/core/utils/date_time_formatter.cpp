#include "core/utils/date_time_formatter.h"

#include <algorithm>

namespace zz {
namespace {

struct Patterns {
    QLocale::Language language;
    const char* date;
    const char* time;
};

// QLocale has no patterns by skeleton, so these are the Unicode CLDR's "yMMMd" and "Hm" of the app's languages.
// The first row also serves every other language.
constexpr Patterns patternsByLanguage[] = {
    {QLocale::English, "MMM d, yyyy", "HH:mm"},
    {QLocale::Arabic, "d MMM yyyy", "HH:mm"},
    {QLocale::Bengali, "d MMM, yyyy", "HH:mm"},
    {QLocale::German, "d. MMM yyyy", "HH:mm"},
    {QLocale::Spanish, "d MMM yyyy", "H:mm"},
    {QLocale::Persian, "d MMM yyyy", "H:mm"},
    {QLocale::French, "d MMM yyyy", "HH:mm"},
    {QLocale::Hindi, "d MMM yyyy", "HH:mm"},
    {QLocale::Indonesian, "d MMM yyyy", "HH.mm"},
    {QLocale::Italian, "d MMM yyyy", "HH:mm"},
    {QLocale::Japanese, "yyyy年M月d日", "H:mm"},
    {QLocale::Korean, "yyyy년 MMM d일", "HH:mm"},
    {QLocale::Dutch, "d MMM yyyy", "HH:mm"},
    {QLocale::Polish, "d MMM yyyy", "HH:mm"},
    {QLocale::Portuguese, "d 'de' MMM 'de' yyyy", "HH:mm"},
    {QLocale::Russian, "d MMM yyyy 'г.'", "HH:mm"},
    {QLocale::Thai, "d MMM yyyy", "HH:mm"},
    {QLocale::Turkish, "d MMM yyyy", "HH:mm"},
    {QLocale::Ukrainian, "d MMM yyyy 'р.'", "HH:mm"},
    {QLocale::Urdu, "d MMM، yyyy", "HH:mm"},
    {QLocale::Vietnamese, "d MMM, yyyy", "H:mm"},
    {QLocale::Chinese, "yyyy年M月d日", "HH:mm"},
};

} // namespace

QString DateTimeFormatter::format(const QDateTime& value, const QLocale& locale) {
    const auto* found = std::ranges::find(patternsByLanguage, locale.language(), &Patterns::language);
    const Patterns& patterns = found == std::end(patternsByLanguage) ? patternsByLanguage[0] : *found;
    return locale.toString(value.date(), QString(patterns.date)) + ' ' +
           locale.toString(value.time(), QString(patterns.time));
}

} // namespace zz
