#include "features/auth/data/payment_request.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "core/appwrite/health_monitor.h"
#include "core/logger/logger.h"
#include "features/auth/model/document_fields.h"
#include "features/auth/model/payment_method.h"
#include "features/auth/model/refusal.h"

#include <QUuid>

namespace zz {
namespace {

using backend::AppwriteException;

using Setback = PaymentSetback;
using Outcome = std::expected<QString, Setback>;

std::unexpected<Setback> setback(AppwriteException error, bool worthRetrying = true) {
    return std::unexpected(Setback{std::make_exception_ptr(std::move(error)), worthRetrying});
}

QString bodyOf(const PaymentOrder& order) {
    return QString::fromUtf8(dumpJson({{"userId", order.userId},
                                       {"planId", order.planId},
                                       {"method", order.method},
                                       {"idempotenceKey", QUuid::createUuid().toString(QUuid::WithoutBraces)}}));
}

bool isSafePaymentUrl(const QString& text) {
    const QUrl url(text);
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

} // namespace

Outcome judgeReply(const backend::Execution& execution) {
    const Json reply = parseJson(execution.responseBody.toUtf8()).value_or(Json());
    if (const Json& refused = member(reply, "error"); !refused.is_null()) {
        const int code = execution.responseStatusCode;
        const bool isFault = code >= refusal::serverError;
        if (!isFault)
            Logger::app().error(QString("Оплата отклонена функцией (код %1)").arg(code));
        return setback(AppwriteException(textFormOf(refused), code, "function_error"), isFault);
    }

    checkOptional(reply, "paymentUrl", &Json::is_string);
    const QString url = asText(member(reply, "paymentUrl")).value_or(QString());
    if (isSafePaymentUrl(url))
        return url;
    if (!url.isEmpty())
        Logger::app().error("Оплата: функция вернула непригодный адрес");
    return setback(AppwriteException("Empty payment url", refusal::serverError));
}

namespace {

Outcome judge(const backend::Execution& execution, int number) {
    if (execution.status == "completed")
        return judgeReply(execution);
    Logger::app().warning(QString("Оплата: попытка %1 — выполнение %2 за %3 с (код %4)")
                              .arg(attemptText(number), execution.status, QString::number(execution.duration, 'f', 1),
                                   QString::number(execution.responseStatusCode)));
    return setback(
        AppwriteException("Execution " + execution.status, refusal::serverError, "function_execution_failed"));
}

/// Rethrows the backend's refusal of the call, which no further attempt would change.
Setback judgeError(const Scope& scope, const ErrorPtr& error, int number) {
    const int code = refusalCode(error);
    if (code >= refusal::badRequest && code < refusal::serverError) {
        Logger::app().error(QString("Оплата отклонена (код %1)").arg(code));
        std::rethrow_exception(error);
    }

    const bool isFromClient = errorAs<AppwriteException>(error);
    if ((isFromClient && code == refusal::none) || errorAs<TimeoutException>(error))
        detach(scope.read(appwriteHealthMonitorProvider)->reportUnreachable(), "health check");
    const QString cause = errorTypeName(error) + (isFromClient ? QString(", код %1").arg(code) : QString());
    Logger::app().warning("Оплата: попытка " + attemptText(number) + " не удалась (" + cause + ')');
    return {error};
}

/// Waits out a switch of the endpoint, so that the call goes to the new one. One limit covers both.
Task<backend::Execution> execute(Scope scope, QString functionId, QString body) {
    const Clock& clock = *scope.read(clockProvider);
    const Duration deadline = clock.elapsed() + functionCallLimit;
    const backend::Functions functions(
        co_await limited(scope, scope.future(appwriteClientProvider), functionCallLimit));
    co_return co_await limited(scope, functions.createExecution(functionId, {.body = body, .xasync = false}),
                               deadline - clock.elapsed());
}

Task<Outcome> makeAttempt(Scope scope, QString functionId, QString body, int number) {
    try {
        co_return judge(co_await execute(scope, functionId, body), number);
    } catch (...) {
        co_return std::unexpected(judgeError(scope, std::current_exception(), number));
    }
}

} // namespace

Task<QString> requestPaymentUrl(Scope scope, PaymentOrder order) {
    if (!isAllowedPaymentFunction(order.functionId)) {
        Logger::app().error("Оплата: недопустимая функция «" + order.functionId + "» — отказ");
        throw AppwriteException("Unsupported payment method", refusal::badRequest);
    }

    const QString body = bodyOf(order);
    for (int number = 1;; ++number) {
        const Outcome outcome = co_await makeAttempt(scope, order.functionId, body, number);
        if (outcome)
            co_return *outcome;
        if (!outcome.error().worthRetrying || number == maxAttempts) {
            Logger::app().error("Оплата: ссылку на оплату получить не удалось");
            std::rethrow_exception(outcome.error().error);
        }
        co_await pauseAfterAttempt(scope, number);
    }
}

} // namespace zz
