#include "features/auth/model/payment_method.h"

#include "features/auth/model/document_fields.h"

#include <QRegularExpression>

namespace zz {
namespace {

constexpr qsizetype maxMethodLength = 24;
/// The store through which this build is handed out.
constexpr char storeName[] = "local";

std::optional<QString> nonBlankText(const Json& value) {
    const QString text = asText(value).value_or(QString()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QStringList stringList(const Json& value) {
    QStringList texts;
    if (!value.is_array())
        return texts;
    for (const Json& element : value) {
        if (const auto text = nonBlankText(element))
            texts << text->toLower();
    }
    return texts;
}

QStringList upperCased(QStringList texts) {
    for (QString& text : texts)
        text = text.toUpper();
    return texts;
}

int numberOr(const Json& document, const char* key, int fallback) {
    checkOptional(document, key, &Json::is_number);
    return asTruncated(member(document, key)).value_or(fallback);
}

} // namespace

std::optional<PaymentMethod> PaymentMethod::tryFromJson(const Json& document) {
    // A wrong type fails the whole read, even in a document that could not be used anyway.
    const int sort = numberOr(document, "sort", defaultSort);
    const int minBuild = numberOr(document, "min_build", 0);
    const QString id = asText(member(document, "$id")).value_or(QString());
    const QString functionId = asText(member(document, "function_id")).value_or(QString());
    const QString method = asText(member(document, "method")).value_or(QString());
    if (id.isEmpty() || !isAllowedPaymentFunction(functionId) || method.isEmpty() || method.size() > maxMethodLength)
        return std::nullopt;

    return PaymentMethod{.id = id,
                         .functionId = functionId,
                         .method = method,
                         .sort = sort,
                         .title = nonBlankText(member(document, "title")),
                         .subtitle = nonBlankText(member(document, "subtitle")),
                         .icon = nonBlankText(member(document, "icon")),
                         .notice = nonBlankText(member(document, "notice")),
                         .hideLocales = stringList(member(document, "hide_locales")),
                         .hideRegions = stringList(member(document, "hide_regions")),
                         .hideStores = stringList(member(document, "hide_stores")),
                         .currencies = upperCased(stringList(member(document, "currencies"))),
                         .minBuild = minBuild};
}

bool isAllowedPaymentFunction(const QString& functionId) {
    // Not "$", which also matches before a final line feed.
    static const QRegularExpression allowed(R"(\A(?:pay_[a-z0-9_]{1,28}|yookassa|plisio)\z)");
    return allowed.match(functionId).hasMatch();
}

QList<PaymentMethod> fallbackPaymentMethods() {
    return {
        {.id = "sbp", .functionId = "yookassa", .method = "sbp", .sort = 10, .icon = "qr", .currencies = {"RUB"}},
        {.id = "all", .functionId = "yookassa", .method = "all", .sort = 20, .icon = "wallet", .currencies = {"RUB"}},
        {.id = "crypto",
         .functionId = "plisio",
         .method = "crypto",
         .sort = 30,
         .icon = "crypto",
         .notice = "crypto",
         .hideLocales = {"ru"},
         .hideRegions = {"ru"}},
    };
}

QList<PaymentMethod> visiblePaymentMethods(QList<PaymentMethod> methods, Currency currency, AppLocale locale,
                                           Region region) {
    methods.removeIf([&](const PaymentMethod& method) {
        return method.hideLocales.contains(languageCode(locale).toLower()) ||
               method.hideRegions.contains(regionName(region)) || method.hideStores.contains(QString(storeName)) ||
               (!method.currencies.isEmpty() && !method.currencies.contains(codeOf(currency))) ||
               (method.isCrypto() && (locale == AppLocale::ru || region == Region::ru));
    });
    return methods;
}

} // namespace zz
