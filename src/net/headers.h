/// The header fields of a request or a response.
#pragma once

#include <QList>
#include <QStringList>

#include <optional>

namespace zz::net {

/// Keeps order, letter case and repeated names (Set-Cookie); looks names up without regard to case.
class Headers {
public:
    struct Field {
        QString name;
        QString value;
        bool operator==(const Field&) const = default;
    };

    Headers() = default;
    Headers(std::initializer_list<Field> fields) : fields_(fields) {}

    /// The first value under this name.
    std::optional<QString> value(const QString& name) const;
    QStringList values(const QString& name) const;
    bool contains(const QString& name) const { return value(name).has_value(); }

    void add(const QString& name, const QString& value) { fields_.append({name, value}); }
    /// Replaces every field of this name, in the place of the first, or adds one.
    void set(const QString& name, const QString& value);
    void remove(const QString& name);

    /// False if a name is no token or a value holds a control character, which could smuggle in another field.
    bool isSendable() const;

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }
    bool operator==(const Headers&) const = default;

private:
    QList<Field> fields_;
};

/// Whether the text may stand as a method or a field name (RFC 9110, 5.6.2).
bool isToken(const QString& text);

} // namespace zz::net
