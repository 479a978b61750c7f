#include "singbox/model/singbox_status.h"

#include "base/enum_names.h"
#include "base/error.h"

namespace zz {
namespace {

constexpr auto alertNames =
    enumNames<SingboxAlert>("requestVPNPermission", "requestNotificationPermission", "emptyConfiguration",
                            "startCommandServer", "createService", "startService", "unexpectedError");
constexpr auto postedKinds = enumNames<SingboxStatus::Kind>("Stopped", "Starting", "Started", "Stopping");

bool holdsTextOrNull(const Json& event, const char* name) {
    const auto found = event.find(name);
    return found != event.end() && (found->is_string() || found->is_null());
}

} // namespace

QString toString(SingboxAlert alert) {
    return "SingboxAlert." + alertNames.of(alert);
}

SingboxStatus SingboxStatus::fromEvent(const Json& event) {
    const auto kind = postedKinds.find(asText(member(event, "status")).value_or(QString()));
    if (!kind)
        throw Error("unexpected status [" + QString::fromUtf8(dumpJson(event)) + "]");
    if (*kind != Kind::stopped || !holdsTextOrNull(event, "alert") || !holdsTextOrNull(event, "message"))
        return {*kind};
    const QString alert = asText(member(event, "alert")).value_or(QString()).remove('_');
    return stopped(alertNames.find(alert, Qt::CaseInsensitive), asText(member(event, "message")));
}

QString SingboxStatus::toString() const {
    if (kind != Kind::stopped)
        return "SingboxStatus." + postedKinds.of(kind).toLower() + "()";
    return "SingboxStatus.stopped(alert: " + (alert ? zz::toString(*alert) : "null") +
           ", message: " + message.value_or("null") + ")";
}

} // namespace zz
