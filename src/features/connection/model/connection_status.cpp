#include "features/connection/model/connection_status.h"

#include "core/localization/translations.h"
#include "singbox/model/singbox_status.h"

namespace zz {
namespace {

ConnectionFailure failureOf(SingboxAlert alert, const std::optional<QString>& message) {
    switch (alert) {
    case SingboxAlert::emptyConfiguration:
        return ConnectionFailure::invalidConfig(message);
    case SingboxAlert::requestNotificationPermission:
        return ConnectionFailure::missingNotificationPermission(message);
    case SingboxAlert::requestVPNPermission:
        return ConnectionFailure::missingVpnPermission(message);
    case SingboxAlert::startCommandServer:
    case SingboxAlert::createService:
    case SingboxAlert::startService:
    case SingboxAlert::unexpectedError:
        break;
    }
    return message ? ConnectionFailure::unexpected(*message) : ConnectionFailure::unexpected();
}

} // namespace

ConnectionStatus ConnectionStatus::fromCore(const SingboxStatus& status) {
    switch (status.kind) {
    case SingboxStatus::Kind::started:
        return connected();
    case SingboxStatus::Kind::starting:
        return connecting();
    case SingboxStatus::Kind::stopping:
        return disconnecting();
    case SingboxStatus::Kind::stopped:
        break;
    }
    return status.alert ? disconnected(failureOf(*status.alert, status.message)) : disconnected();
}

QString ConnectionStatus::format() const {
    switch (kind) {
    case Kind::connecting:
        return "CONNECTING";
    case Kind::connected:
        return "CONNECTED";
    case Kind::disconnecting:
        return "DISCONNECTING";
    case Kind::disconnected:
        break;
    }
    return connectionFailure ? "CONNECTION FAILURE: " + connectionFailure->toString() : "DISCONNECTED";
}

QString ConnectionStatus::present(const Translations& t) const {
    switch (kind) {
    case Kind::connecting:
        return t.connection.connecting();
    case Kind::connected:
        return t.connection.connected();
    case Kind::disconnecting:
        return t.connection.disconnecting();
    case Kind::disconnected:
        break;
    }
    return t.connection.tapToConnect();
}

QString ConnectionStatus::toString() const {
    if (!isDisconnected())
        return "ConnectionStatus." + format().toLower() + "()";
    return "ConnectionStatus.disconnected(connectionFailure: " +
           (connectionFailure ? connectionFailure->toString() : "null") + ')';
}

} // namespace zz
