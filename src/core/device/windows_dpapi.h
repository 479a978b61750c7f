/// Protects bytes for the current Windows user, with the program's own entropy and never a prompt.
#pragma once

#include <QByteArray>

#include <optional>

namespace zz {

/// Both give none when the system refuses. On Linux nothing is protected: see platform/data_protection.h.
class WindowsDpapi {
public:
    static std::optional<QByteArray> protect(QByteArrayView plain);
    static std::optional<QByteArray> unprotect(QByteArrayView blob);
};

} // namespace zz
