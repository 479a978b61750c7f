/// Type checks on the members of a backend document. A failed one throws an `Error` that names the key, never the
/// value.
#pragma once

#include "base/json.h"

namespace zz {

QString requiredText(const Json& document, const char* key);

/// Passes for a member that is absent or null, or for which `hasType` holds, such as `&Json::is_string`.
void checkOptional(const Json& document, const char* key, bool (Json::*hasType)() const noexcept);

/// Any number, without its fraction; none for another type.
std::optional<int> asTruncated(const Json& value);

/// A text as it is, anything else as JSON.
QString textFormOf(const Json& value);

[[noreturn]] void throwWrongType(const char* key);

} // namespace zz
