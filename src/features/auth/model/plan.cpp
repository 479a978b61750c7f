#include "features/auth/model/plan.h"

#include "core/localization/translations.h"
#include "features/auth/model/document_fields.h"

#include <algorithm>

namespace zz {
namespace {

constexpr int lifetimeDays = 3600;
constexpr int shortestDaysWithPricePerMonth = 45;
constexpr double daysPerMonth = 30;

struct TermRange {
    int first;
    int last;
    PlanTerm term;
};

constexpr std::array termRanges{TermRange{25, 35, PlanTerm::month}, TermRange{80, 100, PlanTerm::quarter},
                                TermRange{170, 190, PlanTerm::half}, TermRange{350, 400, PlanTerm::year}};

int daysForSorting(const Plan& plan) {
    return plan.term() == PlanTerm::lifetime ? lifetimeDays : plan.durationDays;
}

} // namespace

std::optional<Plan> Plan::tryFromJson(const Json& document) {
    // A wrong type fails the whole read, even in a document that could not be sold anyway.
    checkOptional(document, "name", &Json::is_string);
    checkOptional(document, "is_active", &Json::is_boolean);
    checkOptional(document, "description", &Json::is_string);

    const QString id = asText(member(document, "$id")).value_or(QString());
    const double price = asReal(member(document, "price")).value_or(0);
    const auto currency = tryParseCurrency(member(document, "currency"));
    const auto days = asTruncated(member(document, "duration_days"));
    if (id.isEmpty() || price <= 0 || !currency || !days)
        return std::nullopt;
    return Plan{.id = id, .price = price, .currency = *currency, .durationDays = *days};
}

PlanTerm Plan::term() const {
    if (durationDays <= 0 || durationDays >= lifetimeDays)
        return PlanTerm::lifetime;
    for (const TermRange& range : termRanges) {
        if (durationDays >= range.first && durationDays <= range.last)
            return range.term;
    }
    return PlanTerm::custom;
}

std::optional<double> Plan::monthlyRate() const {
    if (term() == PlanTerm::lifetime)
        return std::nullopt;
    return price / (durationDays / daysPerMonth);
}

std::optional<double> Plan::pricePerMonth() const {
    return durationDays < shortestDaysWithPricePerMonth ? std::nullopt : monthlyRate();
}

std::set<Currency> currenciesOf(const QList<Plan>& plans) {
    std::set<Currency> currencies;
    for (const Plan& plan : plans)
        currencies.insert(plan.currency);
    return currencies;
}

QList<Plan> plansByTerm(QList<Plan> plans, Currency currency) {
    plans.removeIf([currency](const Plan& plan) { return plan.currency != currency; });
    std::ranges::sort(plans, {}, [](const Plan& plan) { return std::pair(daysForSorting(plan), plan.price); });
    return plans;
}

std::optional<Plan> bestValuePlan(const QList<Plan>& plans) {
    QList<Plan> rated = plans;
    rated.removeIf([](const Plan& plan) { return !plan.monthlyRate(); });
    if (rated.size() < 2)
        return std::nullopt;
    return std::ranges::min(rated, {}, &Plan::monthlyRate);
}

QString planTitle(const Translations& t, const Plan& plan) {
    const auto& plans = t.account.plans;
    switch (plan.term()) {
    case PlanTerm::month:
        return plans.month();
    case PlanTerm::quarter:
        return plans.quarter();
    case PlanTerm::half:
        return plans.half();
    case PlanTerm::year:
        return plans.year();
    case PlanTerm::lifetime:
        return plans.lifetime();
    case PlanTerm::custom:
        break;
    }
    return plans.custom(plan.durationDays);
}

} // namespace zz
