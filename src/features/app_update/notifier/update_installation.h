/// Running a downloaded installer, and the release that the user has put off.
#pragma once

#include "core/logger/logger.h"
#include "core/state/provider.h"
#include "features/app_update/model/remote_version_entity.h"

namespace zz {

/// Blocks, and throws unless the system trusts the file: `platform::verifyCodeSignature`, where no test replaces it.
extern const Provider<std::function<void(const QString& path)>> signatureCheckProvider;

/// The release whose dialog was last closed. The home page offers it again.
extern const StateProvider<std::optional<RemoteVersionEntity>> deferredUpdateProvider;

/// Checks the file's signature, runs it, waits for it, closes the connection and ends the process. Fails if any of the
/// first three does; a file whose signature is rejected is deleted.
Task<> installUpdate(Scope scope, QString installerPath, Logger logger);

} // namespace zz
