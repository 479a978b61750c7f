// What a share link costs to parse, against Qt merely splitting it; and the generator's share of a connect.

#include "bench/bench.h"
#include "core/localization/translations.h"
#include "features/config/server_config_generator.h"

#include <QUrl>
#include <QUrlQuery>

using namespace zz;

namespace {

constexpr int rounds = 40;
constexpr int callsPerRound = 500;
constexpr double parseBar = 3;
constexpr int catalogueSize = 5000;
constexpr double generatorLimitMs = 2;
constexpr int hostileItems = 100'000;
/// Linear work stays far below this; quadratic work takes many seconds.
constexpr double hostileLimitMs = 1000;

const QString vlessReality =
    "vless://b831381d-6324-4d53-ad4f-8cda48b30811@de1.example.com:443?encryption=none&flow=xtls-rprx-vision"
    "&security=reality&sni=www.example.org&fp=chrome&pbk=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"
    "&sid=6ba85179e30d4fc2&type=tcp#Germany";
const QString trojanWebSocket = "trojan://s3cr3t-passw0rd@nl1.example.com:443?security=tls&sni=cdn.example.org&type=ws"
                                "&host=cdn.example.org&path=%2Fstream&alpn=h2%2Chttp%2F1.1#Netherlands";

volatile qsizetype sink = 0;

template <class Work> std::function<void()> callsOf(Work work) {
    return [work] {
        for (int call = 0; call < callsPerRound; ++call)
            sink = work();
    };
}

void measureParse(const QString& name, const QString& link) {
    DynamicConfigService parser;
    const QString displayName = "107: Germany, Frankfurt";
    const auto [parse, split] =
        bench::bestOfEach(rounds, callsOf([&] { return parser.parseUrlToOutbound(link, displayName).at(0).size(); }),
                          callsOf([&] { return QUrlQuery(QUrl(link)).queryItems(QUrl::FullyDecoded).size(); }));
    constexpr double usPerMs = 1000;
    bench::reportRatio(name, parse * usPerMs / callsPerRound, split * usPerMs / callsPerRound, "us", parseBar);
}

struct NoCredentials : WgCredentialSource {
    std::optional<WgCredentials> credentials(const QString&) const override { return std::nullopt; }
};

/// The worst case: with no premium server the whole catalogue is searched and twenty links are parsed.
void measureGenerator() {
    QList<ServerEntity> servers;
    for (int i = 0; i < catalogueSize; ++i)
        servers.append({QString::number(100 + i), "Germany", "Frankfurt", vlessReality});
    const NoCredentials enrollment;
    const ServerEntity selected = ServerEntity::automatic();

    const double ms = bench::bestOf(rounds, [&] {
        ServerConfigGenerator generator(enrollment, "example.com");
        const auto targets = generator.selectTargets(servers, selected);
        sink = ServerConfigGenerator::enrollNodesOf(targets).size();
        sink = generator.rejectionFor(servers, selected).has_value();
        sink = generator.generateConfig(servers, selected, Translations(), targets).size();
        sink = ServerConfigGenerator::profileKey(true, selected, servers)->size();
    });
    bench::reportLimit("links: automatic choice among 5,000 servers to its document", ms, "ms", generatorLimitMs);
}

/// Links of a megabyte, shaped to hurt a parser that searches what it has already read.
void measureHostileLinks() {
    QString query;
    QString members;
    for (int i = 0; i < hostileItems; ++i) {
        query += "&k" + QString::number(i) + "=1";
        members += "\"" + QString::number(i) + "\":\"\",";
    }
    const QString links[] = {"wg://k@h?publickey=p" + query,
                             "wg://k@h?publickey=p&i1=" + QString("<b ").repeated(300'000),
                             R"(vless://u@h?type=xhttp&extra={"headers":{)" + members + R"("x":""}})"};
    double worst = 0;
    for (const QString& link : links) {
        const auto parse = [&] { sink = DynamicConfigService().parseUrlToOutbound(link, "t").size(); };
        worst = std::max(worst, bench::bestOf(3, parse));
    }
    bench::reportLimit("links: hostile share link of a megabyte", worst, "ms", hostileLimitMs);
}

} // namespace

int main() {
    measureParse("links: VLESS link to outbound, against QUrl and QUrlQuery", vlessReality);
    measureParse("links: Trojan link to outbound, against QUrl and QUrlQuery", trojanWebSocket);
    measureGenerator();
    measureHostileLinks();
    return bench::exitCode();
}
