/// The languages that the interface speaks, and how the device's language is matched to one.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace zz {

// clang-format off
enum class AppLocale : std::uint8_t {
    en, ar, bn, de, es, fa, fr, hi, id, it, ja, ko, nl, pl, pt, ru, th, tr, uk, ur, vi, zh
};
// clang-format on

/// Every locale, in the order in which they are listed to the user.
inline constexpr auto appLocales = [] {
    std::array<AppLocale, static_cast<std::size_t>(AppLocale::zh) + 1> all{};
    for (std::size_t index = 0; index < all.size(); ++index) {
        all[index] = static_cast<AppLocale>(index);
    }
    return all;
}();

/// "en", "ru", ...: also the locale's name, under which the choice is stored.
QString languageCode(AppLocale locale);

/// The language's name in that language.
QString localeName(AppLocale locale);

/// Whether the language is written from right to left, so that the layout is mirrored.
bool isRtl(AppLocale locale);

QLocale toQLocale(AppLocale locale);

/// The locale of exactly that name, case included.
std::optional<AppLocale> appLocaleByName(QStringView name);

/// Makes dates and numbers that are formatted without an explicit locale follow `locale`.
void applyDateLocale(AppLocale locale);

namespace AppLocaleUtils {

/// The locale with the language of `tag` ("pt_BR", "zh-Hant-TW"), else English.
AppLocale matchLocale(QStringView tag);

/// The match for the user's primary interface language.
AppLocale findDeviceLocale();

QList<QLocale> supportedLocales();

} // namespace AppLocaleUtils

} // namespace zz
