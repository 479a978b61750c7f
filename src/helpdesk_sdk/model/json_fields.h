/// Strict reading of the members of a JSON object, as every record of the chat does it.
#pragma once

#include "base/error.h"
#include "base/json.h"

#include <QList>

namespace zz::helpdesk {

/// A reply, a frame or a stored record has the wrong shape. It names the field and never quotes the value.
class FormatException : public Error {
public:
    explicit FormatException(const QString& what) : Error("malformed chat data: " + what) {}
};

/// A missing member reads as null. Every reader throws `FormatException` for a value of another type.
class JsonFields {
public:
    /// `object` must be one, and outlive this.
    explicit JsonFields(const Json& object);

    const Json& any(const char* key) const { return member(object_, key); }
    std::optional<QString> text(const char* key) const;
    std::optional<bool> flag(const char* key) const;
    /// Any number, cut toward zero.
    std::optional<qint64> number(const char* key) const;
    qint64 requiredNumber(const char* key) const;
    /// An integer, or a text that holds one; any other text is 0.
    qint64 id(const char* key) const;
    /// An array, or null.
    const Json& array(const char* key) const;

    template <class Record> std::optional<Record> record(const char* key) const {
        return any(key).is_null() ? std::nullopt : std::optional(Record::fromJson(any(key)));
    }

private:
    const Json& object_;
};

/// None for what is no number or lies beyond 64 bits.
std::optional<qint64> truncatedNumber(const Json& json);

template <class Record> QList<Record> recordsFromJson(const Json& array) {
    if (!array.is_array())
        throw FormatException("expected a list");
    QList<Record> records;
    for (const Json& element : array)
        records.append(Record::fromJson(element));
    return records;
}

template <class T> Json orNull(const std::optional<T>& value) {
    if constexpr (requires { value->toJson(); })
        return value ? value->toJson() : Json();
    else
        return value ? Json(*value) : Json();
}

} // namespace zz::helpdesk
