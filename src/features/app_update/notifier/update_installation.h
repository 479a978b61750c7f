/// Running a downloaded installer, and the release that the user has put off.
#pragma once

#include "core/logger/logger.h"
#include "core/state/provider.h"
#include "features/app_update/model/remote_version_entity.h"
#include "platform/files.h"

namespace zz {

/// Blocks, and throws unless the system trusts the held file; gives its publisher's name.
/// `platform::verifyCodeSignature`, where no test replaces it.
extern const Provider<std::function<QString(const platform::HeldFile& file)>> signatureCheckProvider;

/// The release whose dialog was last closed. The home page offers it again.
extern const StateProvider<std::optional<RemoteVersionEntity>> deferredUpdateProvider;

/// Checks the file's signature, and its publisher where the build settings name one, runs it, waits for it, closes the
/// connection and ends the process. The file is held from before the check until the installer has ended, so that
/// nobody can change it in between. Fails if any of the first three does; a file whose signature is rejected is
/// deleted.
Task<> installUpdate(Scope scope, QString installerPath, Logger logger);

} // namespace zz
