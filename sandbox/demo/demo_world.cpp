#include "sandbox/demo/demo_world.h"

#include "core/app_info/app_info.h"
#include "sandbox/update/release_server.h"

#include <QDateTime>
#include <QUrl>

namespace zz::sandbox {
namespace {

struct DemoServer {
    const char* collection;
    const char* id;
    const char* country;
    const char* city;
    const char* link;
};

constexpr auto everybody = "public_servers";
constexpr auto subscribers = "private_servers";
constexpr auto testers = "private_test";

constexpr DemoServer demoServers[] = {
    {subscribers, "1", "Switzerland", "Zurich", "trojan://demo@ch.zz-nodes.test:443?sni=ch.zz-nodes.test"},
    {subscribers, "2", "Iceland", "Reykjavik", "hysteria2://demo@is.zz-nodes.test:443"},
    {subscribers, "3", "Singapore", "Unknown", "wg://sg.zz-nodes.test:51820?publickey=demo&enroll=sg1"},
    {testers, "90", "Norway", "Oslo", "anytls://demo@no.zz-nodes.test:443"},
    {everybody, "101", "Germany", "Frankfurt",
     "vless://00000000-0000-4000-8000-000000000101@de.zz-nodes.test:443?security=tls&type=ws&path=/demo"},
    {everybody, "102", "Netherlands", "Amsterdam", "trojan://demo@nl.zz-nodes.test:443?sni=nl.zz-nodes.test"},
    {everybody, "103", "Finland", "Helsinki", "hysteria2://demo@fi.zz-nodes.test:443"},
    {everybody, "104", "Japan", "Tokyo", "wg://jp.zz-nodes.test:51820?publickey=demo&enroll=jp1"},
    {everybody, "105", "United States", "New York", "ss://YWVzLTI1Ni1nY206ZGVtbw@us.zz-nodes.test:8388"},
    {everybody, "106", "France", "Paris", "tuic://00000000-0000-4000-8000-000000000106:demo@fr.zz-nodes.test:443"},
    {everybody, "107", "Brazil", "São Paulo", "trojan://demo@br.zz-nodes.test:443?type=grpc&serviceName=demo"},
    {everybody, "108", "Canada", "", "anytls://demo@ca.zz-nodes.test:443"},
    // A protocol that the app does not speak, to see how it says so.
    {everybody, "109", "Sweden", "Stockholm", "pigeon://se.zz-nodes.test"},
};

void addCatalogue(Database& database) {
    for (const DemoServer& server : demoServers) {
        const QString collection = server.collection;
        database.put(collection, server.id,
                     {{"country", server.country},
                      {"city", server.city},
                      {"url", server.link},
                      {"experimental", collection == testers}},
                     {collection == everybody ? "any" : "users"});
    }
}

/// So that a check for updates finds the app up to date, as a user of the real service would.
void publishOwnBuild(Database& database, const QString& downloads) {
    publishRelease(database, {{"latestVersionName", appVersion()},
                              {"latestVersionCode", appBuildNumber().toLongLong()},
                              {"updateUrl", downloads}});
}

QString hostOf(const QStringList& urls) {
    return QUrl(urls.first()).host();
}

} // namespace

DemoWorld::DemoWorld()
    : dnsServer({.address = service.settings().probes.dnsServers.first()}),
      siteByName(service.publish(hostOf(service.settings().probes.sitesByName), "127.0.0.72")),
      siteByAddress(
          {.address = hostOf(service.settings().probes.sitesByAddress), .authority = &service.publicAuthority}),
      noticeHost(service.publish(service.settings().account.publicSiteHost, "127.0.0.74")) {
    BuildSettings::Probes& probes = service.settings().probes;
    probes.dnsPort = dnsServer.port();
    probes.sitesByName = {siteByName.url("/", hostOf(probes.sitesByName))};
    probes.sitesByAddress = {siteByAddress.url("/")};

    addCatalogue(service.backend.database);
    publishOwnBuild(service.backend.database,
                    noticeHost.server.url("/download/setup.exe", service.settings().account.publicSiteHost));

    publishNotices(sampleNotices(QDateTime::currentDateTime()));
    service.settings().notices.mirrors = {
        noticeHost.server.url(NoticeHost::path, service.settings().account.publicSiteHost)};
    for (const char* premium : {subscribers, testers})
        shop.reserveForSubscribers(premium);
    service.settings().support.chatBaseUrl = helpdesk.baseUrl();
    service.settings().support.chatInbox = helpdesk.inbox();
}

void DemoWorld::setFault(Fault fault) {
    for (HttpServer* server : {&dnsServer, &siteByName, &siteByAddress, &noticeHost.server})
        server->setFault(fault);
    service.setFault(fault);
}

void DemoWorld::publishNotices(const QByteArray& text) {
    noticeHost.serve(noticePublisher.encrypt(noticePublisher.sign(text)));
}

} // namespace zz::sandbox
