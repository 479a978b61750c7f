#include "features/auth/model/document_fields.h"

#include "base/error.h"

#include <algorithm>
#include <limits>

namespace zz {

QString requiredText(const Json& document, const char* key) {
    const auto text = asText(member(document, key));
    if (!text)
        throwWrongType(key);
    return *text;
}

void checkOptional(const Json& document, const char* key, bool (Json::*hasType)() const noexcept) {
    const Json& value = member(document, key);
    if (!value.is_null() && !(value.*hasType)())
        throwWrongType(key);
}

std::optional<int> asTruncated(const Json& value) {
    using Limits = std::numeric_limits<int>;
    const auto number = asReal(value);
    if (!number)
        return std::nullopt;
    return int(std::clamp<double>(*number, Limits::min(), Limits::max()));
}

QString textFormOf(const Json& value) {
    return value.is_string() ? *asText(value) : QString::fromUtf8(dumpJson(value));
}

void throwWrongType(const char* key) {
    throw Error(QString("the document's \"%1\" is missing or has the wrong type").arg(key));
}

} // namespace zz
