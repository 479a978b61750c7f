#include "platform/code_signature.h"

#include <QDir>

#include <string>

#include <windows.h>

// These need windows.h before them.
#include <softpub.h>
#include <wintrust.h>

namespace zz::platform {

void verifyCodeSignature(const QString& path) {
    const std::wstring nativePath = QDir::toNativeSeparators(path).toStdWString();
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = nativePath.c_str();

    WINTRUST_DATA request{};
    request.cbStruct = sizeof request;
    request.dwUIChoice = WTD_UI_NONE;
    // Nothing beyond the system's own policy: a network that blocks the revocation lists must not block updates.
    request.fdwRevocationChecks = WTD_REVOKE_NONE;
    request.dwUnionChoice = WTD_CHOICE_FILE;
    request.pFile = &file;
    request.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const auto noUser = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG verdict = WinVerifyTrust(noUser, &policy, &request);
    request.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noUser, &policy, &request);

    // It is no HRESULT: some refusals are positive.
    if (verdict != 0)
        throw SignatureRejected(static_cast<DWORD>(verdict));
}

} // namespace zz::platform
