/// The names of downloaded installers, and the removal of those that are no longer wanted.
#pragma once

#include "core/logger/logger.h"
#include "features/app_update/model/remote_version_entity.h"

#include <QStringList>

namespace zz {

/// Such as "zizuvidezez-update-131.exe". Of the address it takes nothing but a known extension.
QString installerFileName(const RemoteVersionEntity& release);

inline QString partialPathOf(const QString& installerPath) {
    return installerPath + ".part";
}

/// Deletes the update files and folders directly in `folder`, but those named in `keep`. Follows no link. Blocks, and
/// only logs what fails.
void removeStaleUpdateFiles(const QString& folder, const QStringList& keep, const Logger& logger);

} // namespace zz
