/// English country names by ISO 3166-1 alpha-2 code.
#pragma once

#include <QString>

#include <map>

namespace zz {

/// The names of all 249 countries by upper-case code.
[[nodiscard]] const std::map<QString, QString>& countryCodeToName();

/// The name for `code` in any letter case, or `code` as it was given when no country has it.
[[nodiscard]] QString getCountryName(const QString& code);

} // namespace zz
