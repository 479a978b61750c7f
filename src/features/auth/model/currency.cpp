#include "features/auth/model/currency.h"

#include <QStringList>

namespace zz {
namespace {

constexpr QChar noBreakSpace = QChar::Nbsp;

enum class SymbolSide { before, after };

struct Notation {
    Currency currency;
    const char* code;
    const char* symbol;
    SymbolSide side;
    QChar groupSeparator;
    QChar decimalSeparator;
};

constexpr std::array notations{
    Notation{Currency::rub, "RUB", "₽", SymbolSide::after, noBreakSpace, u','},
    Notation{Currency::usd, "USD", "$", SymbolSide::before, u',', u'.'},
    Notation{Currency::eur, "EUR", "€", SymbolSide::after, noBreakSpace, u','},
};

const Notation& notationOf(Currency currency) {
    return notations.at(std::size_t(currency));
}

QString groupDigits(QString digits, QChar separator) {
    constexpr qsizetype groupLength = 3;
    for (qsizetype position = digits.size() - groupLength; position > 0; position -= groupLength)
        digits.insert(position, separator);
    return digits;
}

std::array<Currency, 3> orderOfPreference(AppLocale locale, Region region) {
    static const QStringList euroLanguages{"de", "es", "fr", "it", "nl", "pl", "pt", "uk"};
    if (locale == AppLocale::ru || region == Region::ru)
        return {Currency::rub, Currency::eur, Currency::usd};
    if (euroLanguages.contains(languageCode(locale).toLower()))
        return {Currency::eur, Currency::usd, Currency::rub};
    return {Currency::usd, Currency::eur, Currency::rub};
}

} // namespace

QString codeOf(Currency currency) {
    return notationOf(currency).code;
}

QString symbolOf(Currency currency) {
    return notationOf(currency).symbol;
}

std::optional<Currency> tryParseCurrency(const Json& value) {
    const QString code = asText(value).value_or(QString()).trimmed().toUpper();
    for (const Notation& notation : notations) {
        if (code == notation.code)
            return notation.currency;
    }
    return std::nullopt;
}

QString formatPrice(Currency currency, double amount) {
    const Notation& notation = notationOf(currency);
    const QString fixed = QString::number(amount, 'f', 2);
    const QString fraction = fixed.section('.', 1);

    QString number = groupDigits(fixed.section('.', 0, 0), notation.groupSeparator);
    if (fraction != "00")
        number += notation.decimalSeparator + fraction;
    if (notation.side == SymbolSide::before)
        return symbolOf(currency) + number;
    return number + noBreakSpace + symbolOf(currency);
}

std::optional<Currency> preferredCurrency(const std::set<Currency>& available, AppLocale locale, Region region) {
    for (const Currency currency : orderOfPreference(locale, region)) {
        if (available.contains(currency))
            return currency;
    }
    return std::nullopt;
}

} // namespace zz
