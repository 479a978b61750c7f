/// Reading the members without which a message of the core is refused. Each throws `Error`.
#pragma once

#include "base/error.h"
#include "base/json.h"

namespace zz {

inline QString requiredCoreText(const Json& object, const char* name) {
    if (const auto text = asText(member(object, name)))
        return *text;
    throw Error(QString("\"%1\" is no text").arg(name));
}

inline qint64 requiredCoreInteger(const Json& object, const char* name) {
    if (const auto integer = asInteger(member(object, name)))
        return *integer;
    throw Error(QString("\"%1\" is no integer").arg(name));
}

} // namespace zz
