/// The currencies in which plans are sold, and how each writes a price.
#pragma once

#include "base/json.h"
#include "core/localization/app_locale.h"
#include "core/model/region.h"

#include <set>

namespace zz {

enum class Currency { rub, usd, eur };

/// The ISO 4217 code.
QString codeOf(Currency currency);
QString symbolOf(Currency currency);

/// None for anything but a text that holds one of the codes, in any case and with any blanks around it.
std::optional<Currency> tryParseCurrency(const Json& value);

/// Written by the currency's own rules, whatever the locale. A whole amount shows no fraction.
QString formatPrice(Currency currency, double amount);

/// The one to offer first; none for an empty set.
std::optional<Currency> preferredCurrency(const std::set<Currency>& available, AppLocale locale, Region region);

} // namespace zz
