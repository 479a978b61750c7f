#include "app/boot/internet_probe.h"

#include "core/appwrite/appwrite_servers.h"
#include "net/http.h"
#include "net/net_error.h"
#include "net/tcp_probe.h"

namespace zz {
namespace {

struct Round {
    QList<QUrl> targets;
    Duration limit;
};

QList<QUrl> urlsOf(const QStringList& texts) {
    return QUrl::fromStringList(texts);
}

QList<QUrl> dnsServersOf(const BuildSettings::Probes& probes) {
    QList<QUrl> urls;
    for (const QString& address : probes.dnsServers)
        urls.append(QUrl("tcp://" + address + ':' + QString::number(probes.dnsPort)));
    return urls;
}

QList<QUrl> ownHostsOf(const BuildSettings::Backend& backend) {
    QList<QUrl> urls;
    for (const AppwriteServerConfig& server : ipStageServers(backend) + cdnStageServers(backend))
        urls.append(QUrl(server.endpoint));
    return urls;
}

Task<bool> acceptsConnection(Clock& clock, QUrl url, Duration limit, CancelToken) {
    return net::isTcpReachable(clock, std::move(url), {}, limit);
}

Task<bool> answersRequest(Clock& clock, QUrl url, Duration limit, CancelToken cancel) {
    const auto response = co_await attempt(net::sendHttp(clock, {.method = "HEAD",
                                                                 .url = url,
                                                                 .redirects = net::Redirects::none,
                                                                 .timeouts = {.total = limit},
                                                                 .cancel = cancel}));
    if (response)
        co_return true;
    // Whoever showed that certificate is out there. The backend's own check then tells the user what is wrong.
    const auto* error = errorAs<net::NetError>(response.error());
    co_return error && error->failure() == net::NetFailure::badCertificate;
}

using Probe = Task<bool> (*)(Clock&, QUrl, Duration, CancelToken);

/// True as soon as one target answers.
Task<bool> anyAnswers(Clock& clock, Probe probe, const Round& round, const CancelToken& cancel) {
    cancel.throwIfCancelled();
    if (round.targets.isEmpty())
        return completed(false);
    const Completer<bool> outcome;
    const auto unanswered = std::make_shared<qsizetype>(round.targets.size());
    for (const QUrl& target : round.targets) {
        probe(clock, target, round.limit, cancel).whenDone([outcome, unanswered](const Task<bool>& done) {
            const bool answered = !done.error() && done.result();
            if (answered || --*unanswered == 0)
                outcome.complete(answered);
        });
    }
    return outcome.task();
}

} // namespace

Task<bool> probeInternet(Clock& clock, BuildSettings settings, CancelToken cancel) {
    const std::pair<Probe, Round> rounds[] = {
        {acceptsConnection, {dnsServersOf(settings.probes), 3s}},
        {answersRequest, {urlsOf(settings.probes.sitesByName), 6s}},
        {answersRequest, {urlsOf(settings.probes.sitesByAddress), 6s}},
        {acceptsConnection, {ownHostsOf(settings.backend), 4s}},
    };
    for (const auto& [probe, round] : rounds) {
        if (co_await anyAnswers(clock, probe, round, cancel))
            co_return true;
    }
    co_return false;
}

} // namespace zz
