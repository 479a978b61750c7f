#include "core/localization/translations.h"
#include "core/settings/settings.h"
#include "core/utils/date_time_formatter.h"
#include "features/auth/data/account_mail.h"
#include "features/auth/model/account_dates.h"
#include "features/auth/model/account_subscription.h"
#include "features/auth/model/credential_rules.h"
#include "features/auth/model/payment_method.h"
#include "features/auth/model/plan.h"
#include "features/auth/model/session_description.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

Json with(Json document, const char* changes) {
    document.update(*parseJson(changes));
    return document;
}

template <class T> QString idsOf(const QList<T>& items) {
    QStringList ids;
    for (const T& item : items)
        ids << item.id;
    return ids.join(' ');
}

TEST(CredentialRules, EmailPattern) {
    // Whatever registration can take passes: the backend alone decides what an address is.
    for (const char* good :
         {"ann@example.test", "a.b-c_d@mail.ex-ample.io", "a+b@example.com", "x@example.museum", "x@sub.example.travel",
          "o'neill@example.com", "!#$%&*/=?^{|}~@example.com", "ännä@example.com", "李雷@例子.中国", "ann@example.c"})
        EXPECT_TRUE(matchesEmailPattern(QString::fromUtf8(good))) << good;
    // No "@", an empty part, white space or a domain without a dot can be no address.
    for (const char* bad : {"ann", "", "@example.com", "ann@", "ann@example", "a@com", "a@b@example.com",
                            "ann @example.com", "ann@exa mple.com", "a\u00A0b@example.com", "a@b.com\n", "a\t@b.com",
                            "ann@.com", "ann@example..com", "ann@example.com."})
        EXPECT_FALSE(matchesEmailPattern(QString::fromUtf8(bad))) << bad;
}

TEST(CredentialRules, BlockedDomains) {
    const QStringList domains = loopbackSettings().account.blockedEmailDomains;
    for (const char* blocked : {"a@gov.ru", "a@mail.GOV.ru ", "a@b@gov.ru", "a@МВД.РФ", "a@xn--b1aew.xn--p1ai"})
        EXPECT_TRUE(isBlockedEmailDomain(blocked, domains)) << blocked;
    for (const char* allowed : {"a@notgov.ru", "gov.ru", "a@", "a@gov.ru@example.test", "a@gov.ru.example.test"})
        EXPECT_FALSE(isBlockedEmailDomain(allowed, domains)) << allowed;
}

TEST(AccountMail, BareHost) {
    EXPECT_EQ(bareHost(" HTTPS://www.example.test/ "), "www.example.test");
    EXPECT_EQ(bareHost("http://example.test/a/b"), "example.testab");
    EXPECT_EQ(bareHost("https://"), "");
}

TEST(AccountDates, AnOffsetGivesTheUtcDate) {
    EXPECT_EQ(formatDate(QString("2024-03-05T23:30:00.000+00:00")), "05.03.2024");
    EXPECT_EQ(formatDate(QString("2024-03-06T01:30:00+03:00")), "05.03.2024");
    EXPECT_EQ(formatDate(QString("soon")), "soon");
}

TEST(Currency, WritesPricesByItsOwnRules) {
    EXPECT_EQ(formatPrice(Currency::rub, 1234567.5), "1\u00A0234\u00A0567,50\u00A0₽");
    EXPECT_EQ(formatPrice(Currency::usd, 1234567.5), "$1,234,567.50");
    EXPECT_EQ(formatPrice(Currency::usd, 999.999), "$1,000");
    EXPECT_EQ(formatPrice(Currency::usd, 100.125), "$100.13");
    EXPECT_EQ(formatPrice(Currency::eur, 0.5), "0,50\u00A0€");
}

TEST(Currency, PreferenceFollowsLocaleAndRegion) {
    using enum Currency;
    EXPECT_EQ(preferredCurrency({usd, rub}, AppLocale::ru, Region::other), rub);
    EXPECT_EQ(preferredCurrency({usd, rub}, AppLocale::en, Region::ru), rub);
    EXPECT_EQ(preferredCurrency({usd, rub}, AppLocale::de, Region::other), usd);
    EXPECT_EQ(preferredCurrency({usd, eur}, AppLocale::de, Region::other), eur);
    EXPECT_EQ(preferredCurrency({usd, eur}, AppLocale::en, Region::other), usd);
    EXPECT_EQ(preferredCurrency({}, AppLocale::en, Region::other), std::nullopt);
}

TEST(Plan, SkipsWhatCannotBeSoldAndThrowsForWrongTypes) {
    const Json plan = *parseJson(R"({"$id":"p","price":300,"currency":" rub ","duration_days":30.9})");
    EXPECT_EQ(Plan::tryFromJson(plan), (Plan{"p", 300, Currency::rub, 30}));
    for (const char* unusable :
         {R"({"$id":""})", R"({"price":0})", R"({"price":"5"})", R"({"currency":"GBP"})", R"({"duration_days":null})"})
        EXPECT_FALSE(Plan::tryFromJson(with(plan, unusable))) << unusable;
    for (const char* wronglyTyped : {R"({"is_active":"yes"})", R"({"name":1,"price":0})"})
        EXPECT_THROW(Plan::tryFromJson(with(plan, wronglyTyped)), Error) << wronglyTyped;
    EXPECT_EQ(Plan::tryFromJson(with(plan, R"({"duration_days":1e300})"))->term(), PlanTerm::lifetime);
}

TEST(Plan, TermsAndRates) {
    using enum PlanTerm;
    const auto lasting = [](int days) { return Plan{"p", 3650, Currency::usd, days}; };
    const std::pair<int, PlanTerm> terms[] = {{0, lifetime}, {24, custom},   {25, month},
                                              {35, month},   {80, quarter},  {190, half},
                                              {400, year},   {3599, custom}, {3600, lifetime}};
    for (const auto& [days, term] : terms)
        EXPECT_EQ(lasting(days).term(), term) << days;
    EXPECT_DOUBLE_EQ(*lasting(365).monthlyRate(), 300);
    EXPECT_FALSE(lasting(3600).monthlyRate());
    EXPECT_FALSE(lasting(44).pricePerMonth());
    EXPECT_TRUE(lasting(45).pricePerMonth());
}

TEST(Plan, OrderAndBestValue) {
    const Plan lifetime{"lifetime", 1, Currency::usd, 0};
    const Plan half{"half", 12, Currency::usd, 180};
    const Plan quarter{"quarter", 6, Currency::usd, 90};
    const Plan month{"month", 3, Currency::usd, 30};
    const QList<Plan> sorted =
        plansByTerm({lifetime, half, {"rub", 1, Currency::rub, 30}, month, quarter}, Currency::usd);
    EXPECT_EQ(idsOf(sorted), "month quarter half lifetime");
    EXPECT_EQ(bestValuePlan(sorted), quarter);
    EXPECT_EQ(bestValuePlan({month, lifetime}), std::nullopt);
}

TEST(PaymentMethod, OnlyPaymentFunctionsAreAllowed) {
    for (const QString& id : QStringList{"yookassa", "plisio", "pay_a", "pay_" + QString(28, 'a')})
        EXPECT_TRUE(isAllowedPaymentFunction(id)) << qPrintable(id);
    for (const QString& id :
         QStringList{"delete_account", "plisio\n", "pay_", "Pay_a", "pay_../x", "pay_" + QString(29, 'a')})
        EXPECT_FALSE(isAllowedPaymentFunction(id)) << qPrintable(id);
}

TEST(PaymentMethod, ReadsADocument) {
    const Json document = *parseJson(R"({"$id":"m","function_id":"pay_x","method":"card","title":" Card ","icon":7,
        "hide_locales":["RU"," ",3],"hide_regions":"ru","currencies":[" usd"],"min_build":120.7})");
    EXPECT_EQ(PaymentMethod::tryFromJson(document), (PaymentMethod{.id = "m",
                                                                   .functionId = "pay_x",
                                                                   .method = "card",
                                                                   .title = "Card",
                                                                   .hideLocales = {"ru"},
                                                                   .currencies = {"USD"},
                                                                   .minBuild = 120}));
    for (const char* unusable : {R"({"function_id":"delete_account"})", R"({"method":"1234567890123456789012345"})"})
        EXPECT_FALSE(PaymentMethod::tryFromJson(with(document, unusable))) << unusable;
    for (const char* wronglyTyped : {R"({"sort":"1"})", R"({"min_build":true,"$id":""})"})
        EXPECT_THROW(PaymentMethod::tryFromJson(with(document, wronglyTyped)), Error) << wronglyTyped;
}

TEST(PaymentMethod, Visibility) {
    const QList<PaymentMethod> methods =
        fallbackPaymentMethods() + QList<PaymentMethod>{{.id = "store", .hideStores = {"local"}},
                                                        {.id = "coin", .method = "crypto"},
                                                        {.id = "picky", .hideLocales = {"ru"}, .hideRegions = {"ru"}}};
    const auto visible = [&](Currency currency, AppLocale locale, Region region) {
        return idsOf(visiblePaymentMethods(methods, currency, locale, region));
    };
    EXPECT_EQ(visible(Currency::rub, AppLocale::en, Region::other), "sbp all crypto coin picky");
    EXPECT_EQ(visible(Currency::rub, AppLocale::en, Region::ru), "sbp all");
    EXPECT_EQ(visible(Currency::usd, AppLocale::ru, Region::other), "");
}

TEST(AccountSubscription, ReadsADocument) {
    const Json document =
        *parseJson(R"({"$id":"s","$collectionId":"c","$databaseId":"d","$createdAt":"","$updatedAt":"",
        "userId":"u","planId":"month","status":"active","startDate":"2026-01-01T00:00:00.000+00:00"})");
    const QDateTime now(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    const auto read = [&](const char* changes) { return AccountSubscription::fromJson(with(document, changes)); };
    EXPECT_TRUE(read(R"({"endDate":null})").isActive(now));
    EXPECT_TRUE(read(R"({"endDate":"2026-01-15T12:00:01Z"})").isActive(now));
    EXPECT_FALSE(read(R"({"endDate":"2026-01-15T14:00:00+03:00"})").isActive(now));
    EXPECT_FALSE(read(R"({"status":"cancelled"})").isActive(now));
    for (const char* faulty :
         {R"({"userId":null})", R"({"endDate":"soon"})", R"({"amount":"5"})", R"({"metadata":[]})"})
        EXPECT_THROW(read(faulty), Error) << faulty;
}

TEST(SessionDescription, NamesTheDevice) {
    const struct {
        backend::Session session;
        QString title;
        QString details;
    } cases[] = {
        {{.osName = "Android", .osVersion = "14", .clientName = "App (Android; Pixel 8)"},
         "Pixel 8",
         "Android 14 • App"},
        {{.osName = "Windows", .osVersion = "11", .clientName = "A Browser (windows)"}, "Windows 11", ""},
        {{.osName = "iOS", .clientName = "App", .clientVersion = "2.1", .deviceBrand = "Acme", .deviceModel = "One"},
         "Acme One",
         "iOS • App 2.1"},
        {{.osName = "Windows", .clientName = "Windows NT", .clientVersion = "3"}, "Windows", "v3"},
        {{.osName = "Linux", .clientName = "linux"}, "Linux", ""},
        {{}, "Unknown device", ""},
    };
    for (const auto& [session, title, details] : cases) {
        const auto shown = SessionDescription::of(session, Translations());
        EXPECT_EQ(shown.title, title);
        EXPECT_EQ(shown.details, details);
    }
    EXPECT_EQ(SessionDescription::of({.ip = "192.0.2.1"}, Translations()).address, "192.0.2.1 (...)");
}

TEST(SessionDescription, LastActivityCountsWholeUnits) {
    const Translations t;
    const QDateTime then(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const auto after = [&](qint64 seconds) {
        return lastActivityText({.createdAt = "2026-01-01T00:00:00Z"}, then.addSecs(seconds), t);
    };
    constexpr qint64 day = 86400;
    EXPECT_EQ(after(-day), t.account.lastActivityJustNow());
    EXPECT_EQ(after(59), t.account.lastActivityJustNow());
    EXPECT_EQ(after(60), t.account.lastActivityMinutes(1));
    EXPECT_EQ(after(day - 60), t.account.lastActivityHours(23));
    EXPECT_EQ(after(7 * day - 1), t.account.lastActivityDays(6));
    EXPECT_EQ(after(7 * day), t.account.lastActivityDate(DateTimeFormatter::format(then.toLocalTime())));
    EXPECT_EQ(lastActivityText({.updatedAt = "null"}, then, t), "");
}

} // namespace
} // namespace zz
