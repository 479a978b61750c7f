#include "features/app_update/model/remote_version_entity.h"

#include "base/date_time.h"
#include "base/error.h"

namespace zz {
namespace {

template <class T> using Reader = std::optional<T> (*)(const Json&);

template <class T> std::optional<T> optionalMember(const Json& data, const char* name, Reader<T> read) {
    const Json& json = member(data, name);
    const std::optional<T> value = read(json);
    if (!value && !json.is_null())
        throw Error(QString("the release's \"%1\" is malformed").arg(name));
    return value;
}

template <class T> T requiredMember(const Json& data, const char* name, Reader<T> read) {
    if (const std::optional<T> value = optionalMember(data, name, read))
        return *value;
    throw Error(QString("the release has no \"%1\"").arg(name));
}

std::optional<QDateTime> asDateTime(const Json& json) {
    return parseIsoDateTime(asText(json).value_or(QString()));
}

} // namespace

RemoteVersionEntity RemoteVersionEntity::fromJson(const Json& data, const QDateTime& now) {
    return {
        .latestVersionName = requiredMember(data, "latestVersionName", asText),
        .latestVersionCode = requiredMember(data, "latestVersionCode", asInteger),
        .forceUpdate = optionalMember(data, "forceUpdate", asBool).value_or(false),
        .updateUrl = requiredMember(data, "updateUrl", asText),
        .releaseNotes = optionalMember(data, "releaseNotes", asText),
        .minSupportedVersionCode = optionalMember(data, "minSupportedVersionCode", asInteger).value_or(0),
        .publishedAt = optionalMember(data, "publishedAt", asDateTime).value_or(now),
    };
}

std::optional<QUrl> RemoteVersionEntity::webAddress() const {
    const QUrl url(updateUrl);
    const bool isSecure = url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
    return isSecure ? std::optional(url) : std::nullopt;
}

QString RemoteVersionEntity::toString() const {
    return QString("RemoteVersionEntity(latestVersionName: %1, latestVersionCode: %2, forceUpdate: %3, updateUrl: %4, "
                   "releaseNotes: %5, minSupportedVersionCode: %6, publishedAt: %7)")
        .arg(latestVersionName, QString::number(latestVersionCode), QString(forceUpdate ? "true" : "false"), updateUrl,
             releaseNotes.value_or("null"), QString::number(minSupportedVersionCode),
             publishedAt.toString(Qt::ISODateWithMs));
}

} // namespace zz
