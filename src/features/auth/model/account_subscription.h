/// What the account has bought.
#pragma once

#include "base/json.h"

#include <QDateTime>

namespace zz {

/// One document of the collection "subscriptions". (`Subscription` is the handle of a listener.)
struct AccountSubscription {
    QString planId;
    QString status;
    /// None for an open-ended record.
    std::optional<QDateTime> endDate;

    /// Throws for a missing key, a wrong type or a date that does not parse.
    static AccountSubscription fromJson(const Json& document);

    bool isActive(const QDateTime& now) const;
    bool isFree() const;

    bool operator==(const AccountSubscription&) const = default;
};

} // namespace zz
