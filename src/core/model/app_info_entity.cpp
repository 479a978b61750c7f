#include "core/model/app_info_entity.h"

#include <QHashFunctions>

namespace zz {

QString AppInfoEntity::presentVersion() const {
    return environment == Environment::prod ? version : version + u' ' + environmentName(environment);
}

QString AppInfoEntity::format() const {
    return QString("%1 v%2 (%3) [%4]\n%5 release\n%6 [%7]")
        .arg(name, version, buildNumber, environmentName(environment), releaseName(release), operatingSystem,
             operatingSystemVersion);
}

QString AppInfoEntity::userAgent() const {
    return QString("ZizuvideZEZ/%1 (%2) like ClashMeta v2ray sing-box").arg(version, operatingSystem);
}

QString AppInfoEntity::toString() const {
    return QString("AppInfoEntity(name: %1, version: %2, buildNumber: %3, release: Release.%4, operatingSystem: %5, "
                   "operatingSystemVersion: %6, environment: Environment.%7)")
        .arg(name, version, buildNumber, releaseName(release), operatingSystem, operatingSystemVersion,
             environmentName(environment));
}

size_t qHash(const AppInfoEntity& info, size_t seed) {
    return qHash(info.format(), seed);
}

} // namespace zz
