/// Deleting in folders that hold other people's files too. Everything here blocks.
#pragma once

#include <QFileInfoList>

namespace zz {

/// A symbolic link, a junction, a mount point or a shortcut.
bool isLink(const QFileInfo& entry);

/// Throws for an empty or relative path, which would name something in the working directory.
const QString& requireAbsolute(const QString& path);

/// The direct entries, hidden and system ones included; none for a missing folder. Throws when the folder cannot be
/// listed, and as `requireAbsolute` does.
QFileInfoList listEntries(const QString& folder);

/// Deletes as much of a file or folder as it can, and gives whether it is gone. A link is removed, never followed.
/// Throws as `requireAbsolute` does.
bool removeTree(const QString& path);

} // namespace zz
