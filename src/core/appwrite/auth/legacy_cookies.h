/// Imports the cookie jars that older versions kept in plain files, one file for each key.
#pragma once

#include "core/appwrite/auth/auth_entries.h"

namespace zz::auth {

/// Blocks. Deletes the plain files once every one of them has been imported, and nothing else: a root may be a folder
/// of the user's own. Follows no link.
void migrateLegacyCookies(const AuthEntries& entries);

/// Blocks. Deletes the cookie jars that older versions left in `root`: each folder that holds an index (`root` or one
/// directly in it) loses the plain files and the links directly in it, and then goes if it is empty; so does `root`,
/// if it held a jar. Follows no link.
void removeLegacyCookieJars(const QString& root);

} // namespace zz::auth
