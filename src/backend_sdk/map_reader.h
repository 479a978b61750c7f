/// Reads the members of a JSON object for the models. Internal to the library.
#pragma once

#include "backend_sdk/exception.h"
#include "base/json.h"

#include <QStringList>

namespace zz::backend {

/// A text as it is, anything else as its JSON.
QString textForm(const Json& value);

/// Everything but `textForm` throws `FormatException` for a member that is absent or of another kind.
class MapReader {
public:
    explicit MapReader(const Json& map);

    QString textForm(const char* name) const;
    QString text(const char* name) const;
    bool boolean(const char* name) const;
    int integer(const char* name) const;
    double number(const char* name) const;
    const Json& object(const char* name) const;
    const Json& list(const char* name) const;
    const Json& objects(const char* name) const;
    QStringList texts(const char* name) const;

    // These take an absent or null member as empty.
    const Json& objectOrEmpty(const char* name) const;
    const Json& listOrEmpty(const char* name) const;
    QStringList textsOrEmpty(const char* name) const;

private:
    const Json& checked(const char* name, bool (Json::*isKind)() const noexcept) const;

    const Json& map_;
};

} // namespace zz::backend
