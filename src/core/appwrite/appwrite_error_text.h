/// What the user is told about a failed backend operation.
#pragma once

#include "base/error.h"
#include "core/localization/translations.h"

namespace zz {

/// Takes any error. Pages that have texts of their own for some codes call it for the rest.
QString appwriteErrorText(const ErrorPtr& error, const Translations& t);

} // namespace zz
