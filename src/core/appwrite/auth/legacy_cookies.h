/// Imports the cookie jars that older versions kept in plain files, one file for each key.
#pragma once

#include "core/appwrite/auth/auth_entries.h"

namespace zz::auth {

/// Blocks. Deletes the plain files once every one of them has been imported, and nothing else: a root may be a folder
/// of the user's own. Follows no link.
void migrateLegacyCookies(const AuthEntries& entries);

} // namespace zz::auth
