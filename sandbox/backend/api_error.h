/// An error answer of the stand-in backend. Thrown inside it, it becomes the reply.
#pragma once

#include <QString>

namespace zz::sandbox {

struct ApiError {
    /// Both the HTTP status and the body's code.
    int code = 500;
    QString type = "general_unknown";
    QString message = "Server Error";
};

} // namespace zz::sandbox
