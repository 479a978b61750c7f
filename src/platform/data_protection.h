/// DPAPI: encrypts bytes so that only the current Windows user can recover them.
///
/// On Linux NOTHING IS PROTECTED. The bytes are kept readable, behind a checksum that refuses damaged data and another
/// entropy as Windows does, so that the code above behaves alike on both.
#pragma once

#include "platform/system_exception.h"

#include <QByteArray>
#include <QByteArrayView>

namespace zz::platform {

struct ProtectionOptions {
    QByteArray entropy = {};   ///< Must be the same to unprotect. Empty means none.
    bool forbidPrompt = false; ///< Fail rather than show a dialog.
};

/// Throws `SystemException` when the system refuses.
QByteArray protectData(QByteArrayView plain, const ProtectionOptions& options = {});

/// Throws `SystemException` for damaged data, another user's data or another entropy.
QByteArray unprotectData(QByteArrayView blob, const ProtectionOptions& options = {});

} // namespace zz::platform
