/// The error of a refused call into the operating system.
#pragma once

#include "base/error.h"

namespace zz::platform {

class SystemException : public Error {
public:
    /// `code` is the Windows error code, or `errno` on Linux.
    SystemException(const QString& message, qint64 code)
        : Error(message + " (OS error " + QString::number(code) + ")"), code_(code) {}

    qint64 code() const { return code_; }

private:
    qint64 code_;
};

} // namespace zz::platform
