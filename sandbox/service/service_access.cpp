#include "sandbox/service/service_access.h"

#include "core/settings/settings.h"

#include <QJsonArray>

namespace zz::sandbox {
namespace {

using Settings = BuildSettings::Backend;

// The settings that hold a port.
const std::pair<const char*, QStringList Settings::*> lists[] = {
    {"addresses", &Settings::addresses},
    {"cdnHosts", &Settings::cdnHosts},
};
const std::pair<const char*, QString Settings::*> texts[] = {
    {"apiDomain", &Settings::apiDomain},
    {"gatewayEndpoint", &Settings::gatewayEndpoint},
    {"gatewayEnvelopeUrl", &Settings::gatewayEnvelopeUrl},
    {"resolverAAddress", &Settings::resolverAAddress},
    {"resolverBAddress", &Settings::resolverBAddress},
    {"resolverAHost", &Settings::resolverAHost},
    {"resolverBHost", &Settings::resolverBHost},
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
    for (const auto& [name, field] : lists)
        json[name] = QJsonArray::fromStringList(settings.backend.*field);
    for (const auto& [name, field] : texts)
        json[name] = settings.backend.*field;
    return json;
}

ServiceAccess ServiceAccess::fromJson(const QJsonObject& json) {
    const auto names = std::make_shared<NameTable>();
    for (const QString& host : json["names"].toObject().keys())
        names->insert(host, json["names"][host].toVariant().toStringList());
    ServiceAccess access{loopbackSettings(), json["publicRoot"].toString().toLatin1(),
                         json["ownRoot"].toString().toLatin1(), json["gatewayKey"].toString().toLatin1(), names};
    for (const auto& [name, field] : lists)
        access.settings.backend.*field = json[name].toVariant().toStringList();
    for (const auto& [name, field] : texts)
        access.settings.backend.*field = json[name].toString();
    return access;
}

} // namespace zz::sandbox
