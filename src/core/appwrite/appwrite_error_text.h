/// What the user is told about a failed backend operation.
#pragma once

#include "base/error.h"
#include "core/localization/translations.h"

namespace zz {

/// Takes any error. Pages that have texts of their own for some codes call it for the rest.
QString appwriteErrorText(const ErrorPtr& error, const Translations& t);

/// The backend answered, with a refusal or with something that is no reply of its own (such as a web page): not a
/// failure of the network, a time-out or a call without a client.
bool backendAnswered(const ErrorPtr& error);

} // namespace zz
