#pragma once

#include "base/json.h"

#include <QString>

namespace zz::links {

/// Adds to the XHTTP `settings` those members of a link's "extra" (JSON, or base64 of it) that the xray engine takes
/// in this `mode`. Everything else is left out, since one bad member would keep the core from starting.
void putXhttpExtra(Json& settings, const QString& extra, const QString& mode);

} // namespace zz::links
