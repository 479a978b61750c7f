/// Whatever the backend answers, a call gives the data or the backend's error as the body states it, each model is
/// whole or refused with `FormatException`, and the catalogue keeps only servers that read back as they were. A
/// function's reply gives a payment page or a tunnel address only where the body names one, and the shop's plans,
/// payment methods and subscription are offered as their documents say.

#include "backend_sdk/client.h"
#include "backend_sdk/models.h"
#include "base/date_time.h"
#include "base/encoding.h"
#include "features/auth/data/payment_request.h"
#include "features/auth/model/account_subscription.h"
#include "features/auth/model/payment_method.h"
#include "features/auth/model/plan.h"
#include "features/connection/data/wg_enrollment.h"
#include "features/server/data/server_catalogue.h"
#include "fuzz/require.h"

namespace {

using namespace zz;
using namespace zz::backend;

using zz::fuzz::require;

template <class Model> void readAs(const Json& data) {
    try {
        (void)Model::fromMap(data);
    } catch (const FormatException&) {
    }
}

/// The call's answer; every failure of a call is an `AppwriteException`.
std::optional<Response> call(int status, const char* type, const QByteArray& body) {
    const net::HttpResponse reply{.status = status, .headers = {{"content-type", type}}, .body = body};
    try {
        return ClientIO::prepareResponse(reply);
    } catch (const AppwriteException&) {
        return std::nullopt;
    }
}

/// The exception that a call throws, or none for an answer.
std::optional<AppwriteException> refusal(int status, const char* type, const QByteArray& body) {
    const net::HttpResponse reply{.status = status, .headers = {{"content-type", type}}, .body = body};
    try {
        (void)ClientIO::prepareResponse(reply);
    } catch (const AppwriteException& error) {
        return error;
    }
    return std::nullopt;
}

/// The input read as the fields of an error, cut at zero bytes: message, type and code, each present only if given.
struct ErrorFields {
    QString message;
    std::optional<QString> type;
    std::optional<int> code;

    explicit ErrorFields(const QByteArray& bytes) {
        const QList<QByteArray> parts = bytes.split('\0');
        message = decodeUtf8Lossy(parts.value(0));
        if (parts.size() > 1)
            type = decodeUtf8Lossy(parts[1]);
        bool isNumber = false;
        if (const int number = parts.value(2).toInt(&isNumber); isNumber)
            code = number;
    }
};

/// A JSON error carries its members; any other error body is the message itself.
void checkErrors(const QByteArray& body) {
    const ErrorFields fields(body);
    Json error{{"message", fields.message}};
    if (fields.type)
        error["type"] = *fields.type;
    if (fields.code)
        error["code"] = *fields.code;
    for (const int status : {400, 401, 404, 500, 503}) {
        const auto thrown = refusal(status, "application/json", dumpJson(error));
        require(thrown && thrown->message() == fields.message && thrown->type() == fields.type &&
                thrown->code() == fields.code);

        const auto latin = refusal(status, "text/plain; charset=iso-8859-1", body);
        require(latin && latin->message() == QString::fromLatin1(body) && !latin->type() && !latin->code());
        if (const std::optional<QString> text = decodeUtf8(body)) {
            const auto plain = refusal(status, "text/html", body);
            require(plain && plain->message() == *text && !plain->type() && !plain->code());
        }
    }
}

/// What a call makes of a body that it takes.
void checkAnswers(const QByteArray& body) {
    // No content is an empty text, whatever the body and its type.
    for (const char* type : {"application/json", "text/plain"}) {
        const auto empty = call(204, type, body);
        require(empty && empty->data == Json(""));
    }
    const auto latin = call(200, "text/plain; charset=iso-8859-1", body);
    require(latin && latin->data == Json(QString::fromLatin1(body)));

    const auto json = call(200, "application/json; charset=utf-8", body);
    if (decodeUtf8(body)) {
        const std::optional<Json> parsed = parseJson(body);
        require(json.has_value() == parsed.has_value() && (!parsed || json->data == *parsed));
    }
    // Whatever a reply gives, the same data written out gives it again.
    if (json) {
        const auto again = call(201, "application/json", dumpJson(json->data));
        require(again && again->data == json->data);
    }
}

void checkServer(const Json& document) {
    for (const std::string_view idKey : {"$id", "id"}) {
        if (const auto server = serverFromJson(document, idKey))
            require(!server->id.isEmpty() && serverFromJson(serverToJson(*server), "id") == *server);
    }
}

/// The catalogue of two scopes: one server per id, never the automatic choice.
void checkCatalogue(const DocumentList& list) {
    std::vector<ScopeServers> scopes(2);
    for (qsizetype index = 0; index < list.documents.size(); ++index)
        scopes[size_t(index % 2)].put(list.documents[index].data);
    QStringList ids;
    for (const ServerEntity& server : ScopeServers::merge(scopes)) {
        require(!ServerEntity::isAutomaticId(server.id) && !ids.contains(server.id));
        ids.append(server.id);
    }
}

/// The function statuses that tell a refusal from a fault of the function.
constexpr std::array functionStatuses{200, 400, 401, 402, 403, 404, 500, 503};

bool hasWrongType(const Json& document, const char* key, bool (Json::*hasType)() const noexcept) {
    const Json& value = member(document, key);
    return !value.is_null() && !(value.*hasType)();
}

/// A shop document as `read` reads it, which throws exactly where `wrongType` says that a member has the wrong type;
/// none for a document that is refused.
template <class Read> auto readTyped(bool wrongType, Read read) -> decltype(read()) {
    try {
        auto document = read();
        require(!wrongType);
        return document;
    } catch (const Error&) {
        require(wrongType);
        return std::nullopt;
    }
}

/// A payment function's reply: an address only from a "paymentUrl" that is https with a host, and its "error" as the
/// refusal, tried again only after a fault of the function.
void checkPaymentReply(const QString& body) {
    const Json reply = parseJson(body.toUtf8()).value_or(Json());
    const Json& refused = member(reply, "error");
    const Json& given = member(reply, "paymentUrl");
    for (const int status : functionStatuses) {
        const backend::Execution execution{.status = "completed", .responseStatusCode = status, .responseBody = body};
        std::optional<std::expected<QString, PaymentSetback>> judged;
        try {
            judged = judgeReply(execution);
        } catch (const AppwriteException&) {
            require(false);
        } catch (const Error&) {
            require(refused.is_null() && hasWrongType(reply, "paymentUrl", &Json::is_string));
            continue;
        }
        if (*judged) {
            const QUrl url(**judged);
            require(refused.is_null() && asText(given) == **judged && url.scheme() == "https" && !url.host().isEmpty());
            continue;
        }
        const PaymentSetback& setback = judged->error();
        const auto* error = errorAs<AppwriteException>(setback.error);
        require(error != nullptr);
        if (!refused.is_null()) {
            require(error->code() == status && error->type() == "function_error" &&
                    setback.worthRetrying == (status >= 500));
            if (refused.is_string())
                require(error->message() == asText(refused));
        } else {
            require(error->message() == "Empty payment url" && error->code() == 500 && !error->type() &&
                    setback.worthRetrying);
        }
    }
}

/// The enrolment of a WireGuard node: an address only from a reply without "error" that names one, and a second try
/// only after a reply that was no answer or a refusal that another try may change.
void checkEnrolmentReply(const QString& body) {
    const std::optional<Json> reply = parseJson(body.toUtf8());
    for (const int status : functionStatuses) {
        for (const char* state : {"completed", "failed", "waiting"}) {
            const backend::Execution execution{.status = state, .responseStatusCode = status, .responseBody = body};
            std::optional<WgEnrollment::Outcome> outcome;
            try {
                outcome = WgEnrollment::interpret("node-1", execution);
            } catch (const FormatException&) {
                require(execution.status == "completed" && !reply);
                continue;
            }
            if (execution.status != "completed") {
                require(outcome->retryable && !outcome->address);
                continue;
            }
            require(reply.has_value());
            const Json& refused = member(*reply, "error");
            if (!reply->is_object()) {
                require(!outcome->retryable && !outcome->address);
            } else if (!refused.is_null()) {
                const bool final = status == 400 || status == 401 || status == 403 || status == 404;
                require(!outcome->address && outcome->retryable == !final);
            } else {
                const std::optional<QString> address = asText(member(*reply, "address"));
                require(!outcome->retryable);
                require(outcome->address == (address && !address->isEmpty() ? address : std::nullopt));
            }
        }
    }
}

/// A plan is refused or sold as its document says, and the plans of a currency are put side by side by their term.
void checkPlans(const QList<Json>& documents) {
    QList<Plan> plans;
    for (const Json& document : documents) {
        const bool wrongType = hasWrongType(document, "name", &Json::is_string) ||
                               hasWrongType(document, "is_active", &Json::is_boolean) ||
                               hasWrongType(document, "description", &Json::is_string);
        const std::optional<Plan> plan = readTyped(wrongType, [&] { return Plan::tryFromJson(document); });
        if (!plan)
            continue;
        require(!plan->id.isEmpty() && asText(member(document, "$id")) == plan->id && plan->price > 0 &&
                asReal(member(document, "price")) == plan->price &&
                tryParseCurrency(member(document, "currency")) == plan->currency);
        if (const std::optional<double> rate = plan->monthlyRate())
            require(plan->term() != PlanTerm::lifetime && *rate > 0);
        else
            require(plan->term() == PlanTerm::lifetime);
        plans << *plan;
    }
    for (const Currency currency : currenciesOf(plans)) {
        const QList<Plan> offered = plansByTerm(plans, currency);
        require(offered.size() == std::ranges::count(plans, currency, &Plan::currency));
        for (qsizetype index = 1; index < offered.size(); ++index) {
            const Plan& before = offered[index - 1];
            const Plan& after = offered[index];
            const bool lifetime = after.term() == PlanTerm::lifetime;
            require(before.currency == currency && (lifetime || before.term() != PlanTerm::lifetime));
            require(lifetime || before.durationDays < after.durationDays ||
                    (before.durationDays == after.durationDays && before.price <= after.price));
        }
        if (const std::optional<Plan> best = bestValuePlan(offered)) {
            require(offered.contains(*best));
            for (const Plan& plan : offered)
                require(!plan.monthlyRate() || *best->monthlyRate() <= *plan.monthlyRate());
        }
    }
}

/// The functions that a payment method may name, written out: any other is refused.
bool isPaymentFunctionName(const QString& name) {
    if (name == "yookassa" || name == "plisio")
        return true;
    const QString word = name.mid(4);
    return name.startsWith(u"pay_") && !word.isEmpty() && word.size() <= 28 && std::ranges::all_of(word, [](QChar c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

/// A payment method names an allowed function, and the user is offered only the methods that suit them, in order.
void checkPaymentMethods(const QList<Json>& documents) {
    QList<PaymentMethod> methods;
    for (const Json& document : documents) {
        if (const std::optional<QString> function = asText(member(document, "function_id")))
            require(isAllowedPaymentFunction(*function) == isPaymentFunctionName(*function));
        const bool wrongType =
            hasWrongType(document, "sort", &Json::is_number) || hasWrongType(document, "min_build", &Json::is_number);
        const std::optional<PaymentMethod> method =
            readTyped(wrongType, [&] { return PaymentMethod::tryFromJson(document); });
        if (!method)
            continue;
        require(!method->id.isEmpty() && isPaymentFunctionName(method->functionId) &&
                asText(member(document, "function_id")) == method->functionId && !method->method.isEmpty() &&
                method->method.size() <= 24);
        for (const QStringList* list : {&method->hideLocales, &method->hideRegions, &method->hideStores})
            require(std::ranges::all_of(*list, [](const QString& item) {
                return !item.isEmpty() && item == item.trimmed() && item == item.toLower();
            }));
        require(std::ranges::all_of(method->currencies, [](const QString& code) {
            return !code.isEmpty() && code == code.trimmed() && code == code.toUpper();
        }));
        methods << *method;
    }
    for (const Currency currency : {Currency::rub, Currency::usd, Currency::eur}) {
        for (const AppLocale locale : {AppLocale::en, AppLocale::ru, AppLocale::fa}) {
            for (const Region region : {Region::ru, Region::ir, Region::other}) {
                const QList<PaymentMethod> shown = visiblePaymentMethods(methods, currency, locale, region);
                qsizetype next = 0;
                for (const PaymentMethod& method : shown) {
                    while (next < methods.size() && !(methods[next] == method))
                        ++next;
                    require(next++ < methods.size());
                    require(method.currencies.isEmpty() || method.currencies.contains(codeOf(currency)));
                    require(!method.isCrypto() || (locale != AppLocale::ru && region != Region::ru));
                    require(!method.hideLocales.contains(languageCode(locale)) &&
                            !method.hideRegions.contains(regionName(region)));
                }
            }
        }
    }
}

/// The subscription is read whole or refused, and is active while its status says so and its end has not come.
void checkSubscription(const Json& document) {
    std::optional<AccountSubscription> subscription;
    try {
        subscription = AccountSubscription::fromJson(document);
    } catch (const Error&) {
        return;
    }
    require(asText(member(document, "planId")) == subscription->planId &&
            asText(member(document, "status")) == subscription->status);
    const Json& end = member(document, "endDate");
    require(subscription->endDate.has_value() == !end.is_null());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!subscription->endDate) {
        require(subscription->isActive(now) == (subscription->status == "active"));
        return;
    }
    const QDateTime& endDate = *subscription->endDate;
    require(parseIsoDateTime(*asText(end)) == endDate);
    if (const int year = endDate.toUTC().date().year(); year > 0 && year < 10000)
        require(parseIsoDateTime(endDate.toUTC().toString(Qt::ISODateWithMs)) == endDate);
    require(!subscription->isActive(endDate) && !subscription->isActive(endDate.addSecs(1)));
    require(subscription->isActive(endDate.addMSecs(-1)) == (subscription->status == "active"));
}

/// The shop reads each document of a list as a plan, a payment method and, the first one, as the subscription.
void checkShop(const QList<Json>& documents) {
    checkPlans(documents);
    checkPaymentMethods(documents);
    if (!documents.isEmpty())
        checkSubscription(documents.first());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const QByteArray body(data, qsizetype(size));
    checkErrors(body);
    checkAnswers(body);
    checkPaymentReply(decodeUtf8Lossy(body));
    checkEnrolmentReply(decodeUtf8Lossy(body));

    const std::optional<Json> json = parseJson(body);
    if (!json)
        return 0;
    readAs<Preferences>(*json);
    readAs<User>(*json);
    readAs<Session>(*json);
    readAs<SessionList>(*json);
    readAs<Document>(*json);
    readAs<Token>(*json);
    readAs<Execution>(*json);
    checkServer(*json);
    checkShop({*json});
    DocumentList list;
    try {
        list = DocumentList::fromMap(*json);
    } catch (const FormatException&) {
        return 0;
    }
    QList<Json> documents;
    for (const Document& document : list.documents) {
        checkServer(document.data);
        documents << document.data;
    }
    checkCatalogue(list);
    checkShop(documents);
    return 0;
}
