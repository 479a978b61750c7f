#include "features/connection/data/wg_enrollment.h"

#include "async/timing.h"
#include "backend_sdk/services.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/crypto/crypto.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"

#include <algorithm>
#include <array>

namespace zz {
namespace {

constexpr char functionId[] = "wg_enroll";
constexpr char credentialsPrefix[] = "wg-enroll-v1:";
constexpr char pendingPrefix[] = "wg-enroll-pending-v1:";

constexpr Duration prepareBudget = 30s;
constexpr Duration firstAttemptLimit = 20s;
constexpr Duration retryPause = 1500ms;
constexpr Duration secondAttemptLimit = 8s;
constexpr Duration warmUpSpacing = 5min;
constexpr std::array finalRefusals{400, 401, 403, 404};

QString quoted(const QString& nodeId) {
    return "«" + nodeId + "»";
}

void logInfo(const QString& text) {
    Logger::app().info("wg_enroll: " + text);
}

void logError(const QString& text) {
    Logger::app().error("wg_enroll: " + text);
}

QString textOf(const Json& json) {
    return QString::fromUtf8(dumpJson(json));
}

Json decode(const QString& text) {
    auto json = parseJson(text.toUtf8());
    if (!json)
        throw backend::FormatException("not JSON");
    return std::move(*json);
}

} // namespace

const Provider<std::shared_ptr<WgEnrollment>> wgEnrollmentProvider("wgEnrollment", [](Ref ref) {
    return std::make_shared<WgEnrollment>(
        *ref.read(clockProvider), [ref] { return ref.future(appwriteClientProvider); },
        SecureAuthStorage::installedStorage);
});

std::optional<WgCredentials> WgEnrollment::credentials(const QString& nodeId) const {
    const auto found = credentials_.find(nodeId);
    return found != credentials_.end() ? std::optional(*found) : std::nullopt;
}

Task<> WgEnrollment::prepare(QStringList nodeIds) {
    const Duration deadline = clock_.elapsed() + prepareBudget;
    for (const QString& nodeId : std::as_const(nodeIds)) {
        if (!needsCredentials(nodeId))
            continue;
        if (clock_.elapsed() >= deadline) {
            logError("время подготовки вышло, " + quoted(nodeId) + " — без ключа");
            break;
        }
        co_await issue(nodeId, deadline);
    }
}

Task<> WgEnrollment::warmUp(QStringList nodeIds) {
    const Duration now = clock_.elapsed();
    for (const QString& nodeId : std::as_const(nodeIds)) {
        const bool failedLately = failedWarmUps_.contains(nodeId) && now - failedWarmUps_[nodeId] < warmUpSpacing;
        if (!needsCredentials(nodeId) || failedLately)
            continue;
        co_await issue(nodeId, std::nullopt);
        if (needsCredentials(nodeId))
            failedWarmUps_[nodeId] = clock_.elapsed();
    }
}

Task<> WgEnrollment::issue(const QString& nodeId, Deadline deadline) {
    std::erase_if(inFlight_, [](const auto& entry) { return entry.second.isDone(); });
    if (const auto running = inFlight_.find(nodeId); running != inFlight_.end())
        return running->second;
    return inFlight_.emplace(nodeId, issueOnce(nodeId, deadline)).first->second;
}

Task<> WgEnrollment::issueOnce(QString nodeId, Deadline deadline) {
    const Json record = co_await readRecord(credentialsPrefix + nodeId, "запись " + quoted(nodeId) + " не читается: ");
    if (const auto stored = WgCredentials::fromJson(record)) {
        credentials_[nodeId] = *stored;
    } else if (const auto issued = co_await enrol(nodeId, deadline)) {
        credentials_[nodeId] = *issued;
        co_await save(nodeId, *issued);
    }
}

Task<std::optional<WgCredentials>> WgEnrollment::enrol(QString nodeId, Deadline deadline) {
    const auto pair = co_await pendingPair(nodeId);
    if (!pair)
        co_return std::nullopt;
    Outcome outcome = co_await ask(nodeId, pair->publicKey, firstAttemptLimit);
    if (outcome.retryable) {
        if (deadline && *deadline < clock_.elapsed() + retryPause + secondAttemptLimit) {
            logError(quoted(nodeId) + " — на повтор времени не осталось");
            co_return std::nullopt;
        }
        logInfo(quoted(nodeId) + " — вторая попытка тем же ключом");
        co_await delay(clock_, retryPause);
        outcome = co_await ask(nodeId, pair->publicKey, secondAttemptLimit);
    }
    if (!outcome.address)
        co_return std::nullopt;
    co_return WgCredentials{.privateKey = pair->privateKey, .address = *outcome.address};
}

Task<WgEnrollment::Outcome> WgEnrollment::ask(QString nodeId, QString publicKey, Duration limit) {
    try {
        co_return interpret(nodeId, co_await timeout(clock_, limit, execute(nodeId, publicKey)));
    } catch (...) {
        logError(quoted(nodeId) + " — " + errorText(std::current_exception()));
        co_return Outcome{.retryable = true};
    }
}

Task<backend::Execution> WgEnrollment::execute(QString nodeId, QString publicKey) {
    const backend::Functions functions(co_await loadClient_());
    const backend::ExecutionOptions options{.body = textOf({{"nodeId", nodeId}, {"publicKey", publicKey}}),
                                            .xasync = false};
    co_return co_await functions.createExecution(functionId, options);
}

WgEnrollment::Outcome WgEnrollment::interpret(const QString& nodeId, const backend::Execution& execution) {
    if (execution.status != "completed") {
        logError(quoted(nodeId) + " — статус " + execution.status);
        return {.retryable = true};
    }
    const Json body = decode(execution.responseBody);
    if (!body.is_object())
        return {};
    if (const Json& refusal = member(body, "error"); !refusal.is_null()) {
        logError(quoted(nodeId) + " отказ " + QString::number(execution.responseStatusCode) + ": " +
                 asText(refusal).value_or(textOf(refusal)));
        return {.retryable = std::ranges::count(finalRefusals, execution.responseStatusCode) == 0};
    }
    const QString address = asText(member(body, "address")).value_or(QString());
    if (address.isEmpty()) {
        logError(quoted(nodeId) + " ответил без адреса");
        return {};
    }
    logInfo(quoted(nodeId) + " выдал адрес");
    return {.address = address};
}

/// Null for no record. Only the kind of an error is logged, lest its message quote the key.
Task<Json> WgEnrollment::readRecord(QString key, QString complaint) {
    try {
        if (storage_) {
            if (const auto text = co_await storage_->read(key); text && !text->isEmpty())
                co_return decode(*text);
        }
    } catch (...) {
        logError(complaint + errorTypeName(std::current_exception()));
    }
    co_return Json();
}

Task<bool> WgEnrollment::writeRecord(QString key, QString text, QString complaint) {
    try {
        co_await storage_->write(key, text);
        co_return true;
    } catch (...) {
        logError(complaint + errorText(std::current_exception()));
        co_return false;
    }
}

/// The pair is stored before the backend hears of it, so that an interrupted enrolment ends with the same key.
Task<std::optional<WgEnrollment::KeyPair>> WgEnrollment::pendingPair(QString nodeId) {
    const Json record = co_await readRecord(pendingPrefix + nodeId, "пара " + quoted(nodeId) + " не читается: ");
    KeyPair pair{asText(member(record, "private_key")).value_or(QString()),
                 asText(member(record, "public_key")).value_or(QString())};
    if (!pair.privateKey.isEmpty() && !pair.publicKey.isEmpty()) {
        logInfo(quoted(nodeId) + " — доигрываю прошлую выдачу");
        co_return pair;
    }
    try {
        const crypto::X25519KeyPair drawn = crypto::generateX25519KeyPair();
        pair = {QString::fromLatin1(drawn.privateKey.toBase64()), QString::fromLatin1(drawn.publicKey.toBase64())};
    } catch (...) {
        logError("пара ключей не сгенерировалась: " + errorText(std::current_exception()));
        co_return std::nullopt;
    }
    if (storage_) {
        const QString text = textOf({{"private_key", pair.privateKey}, {"public_key", pair.publicKey}});
        co_await writeRecord(pendingPrefix + nodeId, text, "пара " + quoted(nodeId) + " не сохранена: ");
    }
    co_return pair;
}

/// Until the credentials are stored, the pending pair is the only copy of the key.
Task<> WgEnrollment::save(QString nodeId, WgCredentials credentials) {
    const QString notSaved = "ключ " + quoted(nodeId) + " не сохранён";
    if (!storage_)
        logError("хранилище недоступно, " + notSaved);
    else if (co_await writeRecord(credentialsPrefix + nodeId, textOf(credentials.toJson()), notSaved + ": "))
        co_await writeRecord(pendingPrefix + nodeId, "", "пара " + quoted(nodeId) + " не стёрлась: ");
}

} // namespace zz
