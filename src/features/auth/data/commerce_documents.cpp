#include "features/auth/data/commerce_documents.h"

#include "backend_sdk/query.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "core/logger/logger.h"
#include "features/auth/model/document_fields.h"

namespace zz {
namespace {

using backend::Document;
using backend::DocumentList;
using backend::Query;

constexpr Duration retriedListLimit = 10s;
constexpr Duration methodListLimit = 8s;
constexpr int maxPaymentMethods = 25;

Task<DocumentList> list(const Scope& scope, const QString& collection, const QStringList& queries, Duration limit) {
    return limited(scope, scope.read(appwriteDatabasesProvider).listDocuments(collection, queries), limit);
}

/// A document that `convert` throws for fails its attempt too.
template <class T>
Task<T> listWithRetries(Scope scope, QString what, QString collection, QStringList queries,
                        T (*convert)(const DocumentList&)) {
    for (int number = 1;; ++number) {
        try {
            co_return convert(co_await list(scope, collection, queries, retriedListLimit));
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            Logger::app().error("Error fetching " + what + " (attempt " + attemptText(number) +
                                "): " + errorText(std::current_exception()));
            if (number == maxAttempts)
                throw;
        }
        co_await pauseAfterAttempt(scope, number);
    }
}

QString rawMember(const Document& document, const char* key) {
    return QString(key) + '=' + textFormOf(member(document.data, key));
}

void logSkipped(const QString& kind, const Document& document, const QString& members) {
    Logger::app().warning(kind + ' ' + document.id + " пропущен: непригодный документ (" + members + ')');
}

std::optional<AccountSubscription> subscriptionIn(const DocumentList& list) {
    if (list.documents.isEmpty())
        return std::nullopt;
    return AccountSubscription::fromJson(list.documents.first().data);
}

QList<Plan> plansIn(const DocumentList& list) {
    QList<Plan> plans;
    for (const Document& document : list.documents) {
        if (const auto plan = Plan::tryFromJson(document.data))
            plans << *plan;
        else
            logSkipped("Тариф", document, rawMember(document, "price") + ' ' + rawMember(document, "currency"));
    }
    return plans;
}

} // namespace

Task<std::optional<AccountSubscription>> fetchNewestSubscription(Scope scope, QString userId) {
    return listWithRetries(scope, "subscription", "subscriptions",
                           {Query::equal("userId", userId), Query::orderDesc("$createdAt"), Query::limit(1)},
                           subscriptionIn);
}

Task<QList<Plan>> fetchPlans(Scope scope) {
    return listWithRetries(scope, "plans", "plans", {Query::equal("is_active", true), Query::orderAsc("price")},
                           plansIn);
}

Task<QList<PaymentMethod>> fetchPaymentMethods(Scope scope, std::optional<qint64> build) {
    const QStringList queries{Query::equal("is_active", true), Query::orderAsc("sort"),
                              Query::limit(maxPaymentMethods)};
    const DocumentList listed = co_await list(scope, "payment_methods", queries, methodListLimit);

    QList<PaymentMethod> methods;
    for (const Document& document : listed.documents) {
        const auto method = PaymentMethod::tryFromJson(document.data);
        if (!method)
            logSkipped("Способ оплаты", document, rawMember(document, "function_id"));
        else if (!build || *build >= method->minBuild)
            methods << *method;
    }
    if (methods.isEmpty())
        Logger::app().warning("Способы оплаты: коллекция не вернула ни одного");
    co_return methods;
}

} // namespace zz
