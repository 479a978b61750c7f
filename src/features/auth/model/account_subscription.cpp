#include "features/auth/model/account_subscription.h"

#include "base/date_time.h"
#include "features/auth/model/document_fields.h"

namespace zz {
namespace {

QDateTime requiredDate(const Json& document, const char* key) {
    const auto date = parseIsoDateTime(requiredText(document, key));
    if (!date)
        throwWrongType(key);
    return *date;
}

std::optional<QDateTime> optionalDate(const Json& document, const char* key) {
    if (member(document, key).is_null())
        return std::nullopt;
    return requiredDate(document, key);
}

/// The members that the client has no use for must still be sound.
void checkUnusedMembers(const Json& document) {
    for (const char* key : {"$id", "$collectionId", "$databaseId", "$createdAt", "$updatedAt", "userId"})
        requiredText(document, key);
    requiredDate(document, "startDate");
    optionalDate(document, "nextBillingDate");
    optionalDate(document, "lastPaymentDate");
    checkOptional(document, "externalPaymentId", &Json::is_string);
    checkOptional(document, "amount", &Json::is_number);
    checkOptional(document, "currency", &Json::is_string);
    checkOptional(document, "isTrial", &Json::is_boolean);
    checkOptional(document, "metadata", &Json::is_object);
}

} // namespace

AccountSubscription AccountSubscription::fromJson(const Json& document) {
    checkUnusedMembers(document);
    return {.planId = requiredText(document, "planId"),
            .status = requiredText(document, "status"),
            .endDate = optionalDate(document, "endDate")};
}

bool AccountSubscription::isActive(const QDateTime& now) const {
    return status == "active" && (!endDate || *endDate > now);
}

bool AccountSubscription::isFree() const {
    return planId == "plan_free";
}

} // namespace zz
