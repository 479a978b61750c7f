#include "core/model/environment.h"

namespace zz {

QString environmentName(Environment environment) {
    return environment == Environment::prod ? "prod" : "dev";
}

QString releaseName(Release release) {
    return release == Release::general ? "general" : "googlePlay";
}

Release readRelease(const QString& setting) {
    return setting == u"google-play" ? Release::googlePlay : Release::general;
}

} // namespace zz
