#include "features/connection/model/connection_failure.h"

#include "core/localization/translations.h"

namespace zz {
namespace {

QString textForm(const char* variant, const std::optional<QString>& message) {
    return "ConnectionFailure." + QString(variant) + "(message: " + message.value_or("null") + ')';
}

} // namespace

PresentableError UnexpectedConnectionFailure::present(const Translations& t) const {
    return {t.failure.connectivity.unexpected()};
}

QString UnexpectedConnectionFailure::toString() const {
    return "ConnectionFailure.unexpected(error: " + (error ? errorText(error) : "null") + ", stackTrace: null)";
}

bool UnexpectedConnectionFailure::operator==(const UnexpectedConnectionFailure& other) const {
    if (!error || !other.error)
        return error == other.error;
    return errorTypeName(error) == errorTypeName(other.error) && errorText(error) == errorText(other.error);
}

PresentableError MissingVpnPermission::present(const Translations& t) const {
    return {t.failure.connectivity.missingVpnPermission(), message};
}

QString MissingVpnPermission::toString() const {
    return textForm("missingVpnPermission", message);
}

PresentableError MissingNotificationPermission::present(const Translations& t) const {
    return {t.failure.connectivity.missingNotificationPermission(), message};
}

QString MissingNotificationPermission::toString() const {
    return textForm("missingNotificationPermission", message);
}

PresentableError MissingPrivilege::present(const Translations& t) const {
    return {t.failure.singbox.missingPrivilege(), t.failure.singbox.missingPrivilegeMsg()};
}

QString MissingPrivilege::toString() const {
    return "ConnectionFailure.missingPrivilege()";
}

PresentableError InvalidConfigOption::present(const Translations& t) const {
    return {t.failure.singbox.invalidConfigOptions(), message};
}

QString InvalidConfigOption::toString() const {
    return textForm("invalidConfigOption", message);
}

PresentableError InvalidConfig::present(const Translations& t) const {
    return {t.failure.singbox.invalidConfig(), message};
}

QString InvalidConfig::toString() const {
    return textForm("invalidConfig", message);
}

} // namespace zz
