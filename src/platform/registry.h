/// The Windows registry. Names ignore letter case, and the empty name is a key's default value. A refused operation
/// throws `SystemException`.
///
/// On Linux the values are kept in a file of the user's configuration folder that nothing else reads: writing one has
/// no effect on the desktop, and no value is there that the program did not write.
#pragma once

#include "platform/system_exception.h"

#include <optional>

namespace zz::platform {

enum class RegistryRoot { currentUser, localMachine };

struct RegistryKey {
    RegistryRoot root;
    QString path; ///< With backslashes.
};

/// Nothing when the key or the value is missing, or the value is of no string kind. Variables are not expanded.
std::optional<QString> readRegistryText(const RegistryKey& key, const QString& name);

/// Nothing when the key or the value is missing, or the value is no DWORD.
std::optional<quint32> readRegistryNumber(const RegistryKey& key, const QString& name);

/// Both create missing keys.
void writeRegistryText(const RegistryKey& key, const QString& name, const QString& value);
void writeRegistryNumber(const RegistryKey& key, const QString& name, quint32 value);

/// A missing key or value is no error.
void deleteRegistryValue(const RegistryKey& key, const QString& name);

} // namespace zz::platform
