/// Reads a multipart form.
#pragma once

#include "sandbox/server/message.h"

namespace zz::sandbox {

struct FormPart {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray content;

    bool operator==(const FormPart&) const = default;
};

/// Empty unless the request's body is a multipart form.
QList<FormPart> formParts(const Request& request);

} // namespace zz::sandbox
