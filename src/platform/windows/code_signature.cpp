#include "platform/code_signature.h"

#include <QDir>
#include <QScopeGuard>

#include <string>

#include <windows.h>

// These need windows.h before them.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace zz::platform {
namespace {

/// The name that the system shows as the publisher's: the signing certificate's common name, or another of its names
/// where it has none. Empty where the verdict names no signer.
QString signerOf(HANDLE state) {
    CRYPT_PROVIDER_DATA* const data = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* const signer = data ? WTHelperGetProvSignerFromChain(data, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* const certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert)
        return {};
    const DWORD length = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    // The length counts the terminating null.
    return QString::fromStdWString(name.substr(0, name.find(L'\0')));
}

} // namespace

QString verifyCodeSignature(const HeldFile& held) {
    const std::wstring nativePath = QDir::toNativeSeparators(held.path()).toStdWString();
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = nativePath.c_str();
    // Read through the handle, the bytes checked are those that stay held.
    file.hFile = reinterpret_cast<HANDLE>(held.handle());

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
    const auto closeState = qScopeGuard([&] {
        request.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(noUser, &policy, &request);
    });

    // It is no HRESULT: some refusals are positive.
    if (verdict != 0)
        throw SignatureRejected(static_cast<DWORD>(verdict));
    return signerOf(request.hWVTStateData);
}

} // namespace zz::platform
