#include "platform/data_protection.h"

#include <QScopeGuard>

#include <windows.h>

#include <wincrypt.h>

namespace zz::platform {
namespace {

DATA_BLOB blobOver(QByteArray& bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
}

/// `CryptProtectData` and `CryptUnprotectData` differ only in the description, which is not used.
QByteArray transform(auto function, const char* failure, QByteArrayView bytes, ProtectionOptions options) {
    QByteArray copy = bytes.toByteArray();
    DATA_BLOB input = blobOver(copy);
    DATA_BLOB entropy = blobOver(options.entropy);
    DATA_BLOB output{};
    if (!function(&input, nullptr, options.entropy.isEmpty() ? nullptr : &entropy, nullptr, nullptr,
                  options.forbidPrompt ? CRYPTPROTECT_UI_FORBIDDEN : 0, &output)) {
        const DWORD code = GetLastError();
        throw SystemException(failure, code);
    }
    const auto release = qScopeGuard([&output] {
        SecureZeroMemory(output.pbData, output.cbData);
        LocalFree(output.pbData);
    });
    return {reinterpret_cast<const char*>(output.pbData), static_cast<qsizetype>(output.cbData)};
}

} // namespace

QByteArray protectData(QByteArrayView plain, const ProtectionOptions& options) {
    return transform(&CryptProtectData, "Cannot protect data", plain, options);
}

QByteArray unprotectData(QByteArrayView blob, const ProtectionOptions& options) {
    return transform(&CryptUnprotectData, "Cannot unprotect data", blob, options);
}

} // namespace zz::platform
