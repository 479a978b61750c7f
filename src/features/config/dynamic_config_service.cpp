#include "features/config/dynamic_config_service.h"

#include "features/config/link/link_text.h"
#include "features/config/protocols/schemes.h"

#include <algorithm>

namespace zz {

namespace {

QString tagOf(QString name) {
    std::ranges::replace_if(name, [](QChar c) { return !links::isAsciiAlphanumeric(c); }, u'_');
    return name;
}

} // namespace

std::vector<Json> DynamicConfigService::parseUrlToOutbound(const QString& link, const QString& name) {
    return links::parseByScheme(link, {tagOf(name), keepalive_});
}

} // namespace zz
