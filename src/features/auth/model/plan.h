/// A plan on sale, and how the plans of one currency are put side by side.
#pragma once

#include "features/auth/model/currency.h"

#include <QList>

namespace zz {

class Translations;

enum class PlanTerm { month, quarter, half, year, lifetime, custom };

struct Plan {
    QString id;
    double price = 0;
    Currency currency = Currency::rub;
    int durationDays = 0;

    /// None for a document that cannot be sold. Throws when its name, description or active flag has the wrong type.
    static std::optional<Plan> tryFromJson(const Json& document);

    PlanTerm term() const;
    /// The price of 30 days; none for a lifetime plan.
    std::optional<double> monthlyRate() const;
    /// `monthlyRate`, for a plan long enough that it says more than the price.
    std::optional<double> pricePerMonth() const;

    bool operator==(const Plan&) const = default;
};

std::set<Currency> currenciesOf(const QList<Plan>& plans);

/// The plans in that currency, from the shortest to the lifetime ones.
QList<Plan> plansByTerm(QList<Plan> plans, Currency currency);

/// The first of those with the lowest monthly rate; none unless there are two rates to compare.
std::optional<Plan> bestValuePlan(const QList<Plan>& plans);

QString planTitle(const Translations& t, const Plan& plan);

} // namespace zz
