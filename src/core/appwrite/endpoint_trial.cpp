#include "core/appwrite/endpoint_trial.h"

#include "async/timing.h"
#include "backend_sdk/services.h"
#include "core/appwrite/appwrite_cookie_sync.h"
#include "core/logger/logger.h"
#include "core/state/ambient.h"
#include "net/tcp_probe.h"

namespace zz {
namespace {

using backend::AppwriteException;

constexpr auto tcpLimit = 3s;
constexpr auto accountLimit = 5s;
constexpr int badRequest = 400;
constexpr int unauthorized = 401;
constexpr int notFound = 404;

enum class Verdict { signedIn, answered, sessionUnrecognised, badCertificate, failed };

bool mentions(const ErrorPtr& error, std::initializer_list<const char*> words) {
    const QString text = errorText(error).toLower();
    return std::ranges::any_of(words, [&](const char* word) { return text.contains(word); });
}

bool isTlsException(const ErrorPtr& error) {
    return mentions(error, {"handshake", "certificate"});
}

bool isNetworkException(const ErrorPtr& error) {
    return mentions(error,
                    {"socketexception", "failed host lookup", "connection refused", "connection reset",
                     "network is unreachable", "no route to host", "errno = 10057", "errno = 101", "errno = 113"});
}

QString codeText(const AppwriteException& error) {
    return error.code() ? QString::number(*error.code()) : "null";
}

bool comesFromOurBackend(const AppwriteException& error) {
    return error.code() == unauthorized || error.code() == notFound || error.code() == badRequest ||
           error.type() == "user_not_found";
}

/// Sorts and logs the outcome of the account call; `error` is null if the account arrived.
Verdict judge(const ErrorPtr& error, const QString& label) {
    const Logger& log = Logger::bootstrap();
    if (!error) {
        log.info("✅ " + label + ": подключение установлено (аутентифицирован)");
        return Verdict::signedIn;
    }
    const auto* refusal = errorAs<AppwriteException>(error);
    if (refusal && comesFromOurBackend(*refusal)) {
        log.info("✅ " + label + ": ответ получен (код " + codeText(*refusal) + ")");
        return refusal->code() == unauthorized ? Verdict::sessionUnrecognised : Verdict::answered;
    }
    if (isTlsException(error)) {
        log.warning(label + ": сертификат не прошёл проверку");
        return Verdict::badCertificate;
    }
    if (errorAs<TimeoutException>(error))
        log.warning(label + ": таймаут");
    else if (isNetworkException(error))
        log.warning(label + ": сетевая ошибка");
    else if (refusal)
        log.warning(label + ": неожиданный ответ (код " + codeText(*refusal) + ")");
    else
        log.warning(label + ": ошибка (" + errorTypeName(error) + ")");
    return Verdict::failed;
}

AppwriteServers oncePerEndpoint(const AppwriteServers& servers) {
    AppwriteServers distinct;
    for (const AppwriteServerConfig& server : servers) {
        if (std::ranges::count(distinct, server.endpoint, &AppwriteServerConfig::endpoint) == 0)
            distinct << server;
    }
    return distinct;
}

} // namespace

const Provider<std::shared_ptr<EndpointTrial>> endpointTrialProvider("endpointTrial", [](Ref ref) {
    return std::make_shared<EndpointTrial>(ref);
});

AppwriteServers trialOrder(AppwriteServers servers, const EndpointHints& hints, Random& random) {
    const auto isPreferred = [&](const AppwriteServerConfig& server) { return server.endpoint == hints.preferred; };
    if (const auto found = std::ranges::find_if(servers, isPreferred); found != servers.end()) {
        const AppwriteServerConfig first = *found;
        servers.removeIf(isPreferred);
        servers.prepend(first);
    } else {
        for (qsizetype rest = servers.size(); rest > 1; --rest)
            servers.swapItemsAt(rest - 1, random.nextInt(rest));
    }
    AppwriteServers sound;
    AppwriteServers failed;
    for (const AppwriteServerConfig& server : servers)
        (server.endpoint == hints.failed ? failed : sound) << server;
    return sound + failed;
}

EndpointTrial::EndpointTrial(const Scope& scope)
    : clock_(*scope.read(clockProvider)), random_(*scope.read(secureRandomProvider)),
      clients_(scope.read(clientFactoryProvider)) {}

Task<AppwriteServers> EndpointTrial::reachableOf(AppwriteServers servers) {
    std::vector<Task<bool>> probes;
    for (const AppwriteServerConfig& server : servers)
        probes.push_back(net::isTcpReachable(clock_, QUrl(server.endpoint), server.address, tcpLimit));
    AppwriteServers reachable;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (co_await probes[std::size_t(i)])
            reachable << servers[i];
    }
    if (reachable.isEmpty())
        Logger::bootstrap().warning(QString("Ни один из %1 узлов этапа не отвечает").arg(servers.size()));
    else
        Logger::bootstrap().info(QString("Отвечают %1/%2 узлов этапа").arg(reachable.size()).arg(servers.size()));
    co_return reachable;
}

Task<std::optional<StagedConnection>> EndpointTrial::tryEndpoints(AppwriteServers servers, EndpointHints hints,
                                                                  AppwriteServers known,
                                                                  std::function<void()> onAllCertificatesRejected) {
    const Logger& log = Logger::bootstrap();
    const AppwriteServers reachable = co_await reachableOf(trialOrder(servers, hints, random_));
    std::optional<StagedConnection> fallback;
    qsizetype badCertificates = 0;
    qsizetype number = 0;
    for (const AppwriteServerConfig& server : reachable) {
        const QString label = QString("Защищённое подключение %1/%2").arg(++number).arg(reachable.size());
        const backend::Client client = clients_->clientFor(server);
        const auto account = co_await attempt(timeout(clock_, accountLimit, backend::Account(client).get()));
        const Verdict verdict = judge(account ? nullptr : account.error(), label);
        const StagedConnection connection{client, server, verdict == Verdict::sessionUnrecognised};

        if (verdict == Verdict::signedIn)
            co_await AppwriteCookieSync::syncToAllServers(oncePerEndpoint(known + servers), server.endpoint);
        if (verdict == Verdict::signedIn || verdict == Verdict::answered)
            co_return connection;
        if (verdict == Verdict::sessionUnrecognised) {
            if (number == reachable.size())
                co_return connection;
            log.info(label + ": сессия не распознана — пробую следующее");
            fallback = fallback.value_or(connection);
        }
        badCertificates += verdict == Verdict::badCertificate;
    }

    if (fallback) {
        log.info("Сессия не распознана ни на одном маршруте — требуется повторный вход");
    } else if (badCertificates > 0 && badCertificates == reachable.size()) {
        log.error(QString("Все %1 доступных маршрутов этапа отвергнуты по сертификату — возможен перехват соединения")
                      .arg(badCertificates));
        if (onAllCertificatesRejected)
            onAllCertificatesRejected();
    }
    co_return fallback;
}

} // namespace zz
