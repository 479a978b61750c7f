#include "platform/registry.h"

#include <windows.h>

#include <string>

namespace zz::platform {
namespace {

constexpr size_t usualTextLength = 256;

HKEY rootOf(const RegistryKey& key) {
    return key.root == RegistryRoot::currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

void check(LSTATUS status, const char* action, const RegistryKey& key) {
    if (status != ERROR_SUCCESS)
        throw SystemException(QString(action) + ", key = '" + key.path + "'", status);
}

LSTATUS getValue(const RegistryKey& key, const QString& name, DWORD kinds, void* data, DWORD* size) {
    return RegGetValueW(rootOf(key), key.path.toStdWString().c_str(), name.toStdWString().c_str(), kinds, nullptr, data,
                        size);
}

bool wasFound(LSTATUS status, const RegistryKey& key) {
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE)
        return false;
    check(status, "Cannot read registry value", key);
    return true;
}

void setValue(const RegistryKey& key, const QString& name, DWORD kind, const void* data, size_t size) {
    check(RegSetKeyValueW(rootOf(key), key.path.toStdWString().c_str(), name.toStdWString().c_str(), kind, data,
                          static_cast<DWORD>(size)),
          "Cannot write registry value", key);
}

} // namespace

std::optional<QString> readRegistryText(const RegistryKey& key, const QString& name) {
    constexpr DWORD stringKinds = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    std::wstring text(usualTextLength, L'\0');
    for (;;) {
        auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status = getValue(key, name, stringKinds, text.data(), &size);
        if (status != ERROR_MORE_DATA)
            return wasFound(status, key) ? std::optional(QString::fromWCharArray(text.c_str())) : std::nullopt;
        text.assign(size / sizeof(wchar_t) + 1, L'\0');
    }
}

std::optional<quint32> readRegistryNumber(const RegistryKey& key, const QString& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = getValue(key, name, RRF_RT_REG_DWORD, &value, &size);
    if (status == ERROR_MORE_DATA || !wasFound(status, key)) // What does not fit is of another kind.
        return std::nullopt;
    return value;
}

void writeRegistryText(const RegistryKey& key, const QString& name, const QString& value) {
    const std::wstring text = value.toStdWString();
    setValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void writeRegistryNumber(const RegistryKey& key, const QString& name, quint32 value) {
    setValue(key, name, REG_DWORD, &value, sizeof value);
}

void deleteRegistryValue(const RegistryKey& key, const QString& name) {
    const LSTATUS status =
        RegDeleteKeyValueW(rootOf(key), key.path.toStdWString().c_str(), name.toStdWString().c_str());
    if (status != ERROR_FILE_NOT_FOUND)
        check(status, "Cannot delete registry value", key);
}

} // namespace zz::platform
