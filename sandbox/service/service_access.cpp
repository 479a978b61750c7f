#include "sandbox/service/service_access.h"

#include "core/settings/settings.h"

#include <QJsonArray>

namespace zz::sandbox {
namespace {

// The settings that a stand-in fills in with a port of its own: the backend's, and those of the world around it.
template <class T> using Field = T& (*)(BuildSettings&);
const std::pair<const char*, Field<QStringList>> lists[] = {
    {"addresses", [](BuildSettings& settings) -> QStringList& { return settings.backend.addresses; }},
    {"cdnHosts", [](BuildSettings& settings) -> QStringList& { return settings.backend.cdnHosts; }},
    {"sitesByName", [](BuildSettings& settings) -> QStringList& { return settings.probes.sitesByName; }},
    {"sitesByAddress", [](BuildSettings& settings) -> QStringList& { return settings.probes.sitesByAddress; }},
    {"noticeMirrors", [](BuildSettings& settings) -> QStringList& { return settings.notices.mirrors; }},
};
const std::pair<const char*, Field<QString>> texts[] = {
    {"apiDomain", [](BuildSettings& settings) -> QString& { return settings.backend.apiDomain; }},
    {"gatewayEndpoint", [](BuildSettings& settings) -> QString& { return settings.backend.gatewayEndpoint; }},
    {"gatewayEnvelopeUrl", [](BuildSettings& settings) -> QString& { return settings.backend.gatewayEnvelopeUrl; }},
    {"resolverAAddress", [](BuildSettings& settings) -> QString& { return settings.backend.resolverAAddress; }},
    {"resolverBAddress", [](BuildSettings& settings) -> QString& { return settings.backend.resolverBAddress; }},
    {"resolverAHost", [](BuildSettings& settings) -> QString& { return settings.backend.resolverAHost; }},
    {"resolverBHost", [](BuildSettings& settings) -> QString& { return settings.backend.resolverBHost; }},
    {"chatBaseUrl", [](BuildSettings& settings) -> QString& { return settings.support.chatBaseUrl; }},
    {"chatInbox", [](BuildSettings& settings) -> QString& { return settings.support.chatInbox; }},
};
const std::pair<const char*, Field<int>> numbers[] = {
    {"dnsPort", [](BuildSettings& settings) -> int& { return settings.probes.dnsPort; }},
};

} // namespace

QJsonObject ServiceAccess::toJson() const {
    QJsonObject names;
    for (const QString& host : systemNames->keys())
        names[host] = QJsonArray::fromStringList(systemNames->value(host));
    QJsonObject json{{"publicRoot", QString::fromLatin1(publicRootPem)},
                     {"ownRoot", QString::fromLatin1(ownRootPem)},
                     {"gatewayKey", QString::fromLatin1(gatewayKeyText)},
                     {"names", names}};
    BuildSettings values = settings;
    for (const auto& [name, field] : lists)
        json[name] = QJsonArray::fromStringList(field(values));
    for (const auto& [name, field] : texts)
        json[name] = field(values);
    for (const auto& [name, field] : numbers)
        json[name] = field(values);
    return json;
}

ServiceAccess ServiceAccess::fromJson(const QJsonObject& json) {
    const auto names = std::make_shared<NameTable>();
    for (const QString& host : json["names"].toObject().keys())
        names->insert(host, json["names"][host].toVariant().toStringList());
    ServiceAccess access{loopbackSettings(), json["publicRoot"].toString().toLatin1(),
                         json["ownRoot"].toString().toLatin1(), json["gatewayKey"].toString().toLatin1(), names};
    for (const auto& [name, field] : lists)
        field(access.settings) = json[name].toVariant().toStringList();
    for (const auto& [name, field] : texts)
        field(access.settings) = json[name].toString();
    for (const auto& [name, field] : numbers)
        field(access.settings) = json[name].toInt();
    return access;
}

} // namespace zz::sandbox
