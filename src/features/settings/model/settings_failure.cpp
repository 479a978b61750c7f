#include "features/settings/model/settings_failure.h"

namespace zz {

QString SettingsUnexpectedFailure::toString() const {
    return "SettingsFailure.unexpected(error: " + (error ? errorText(error) : QString("null")) +
           ", stackTrace: " + stackTrace.value_or("null") + ')';
}

bool SettingsUnexpectedFailure::operator==(const SettingsUnexpectedFailure& other) const {
    if (stackTrace != other.stackTrace)
        return false;
    if (!error || !other.error)
        return error == other.error;
    return errorTypeName(error) == errorTypeName(other.error) && errorText(error) == errorText(other.error);
}

} // namespace zz
