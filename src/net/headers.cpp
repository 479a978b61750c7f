#include "net/headers.h"

#include <algorithm>

namespace zz::net {
namespace {

auto named(const QString& name) {
    return [name](const Headers::Field& field) { return field.name.compare(name, Qt::CaseInsensitive) == 0; };
}

bool isControl(QChar c) {
    return (c < u' ' && c != u'\t') || c == u'\x7f';
}

} // namespace

std::optional<QString> Headers::value(const QString& name) const {
    const auto found = std::find_if(begin(), end(), named(name));
    return found == end() ? std::nullopt : std::optional(found->value);
}

QStringList Headers::values(const QString& name) const {
    const auto matches = named(name);
    QStringList found;
    for (const Field& field : fields_) {
        if (matches(field)) {
            found << field.value;
        }
    }
    return found;
}

void Headers::set(const QString& name, const QString& value) {
    const Field field{name, value};
    const qsizetype place = std::find_if(begin(), end(), named(name)) - begin();
    remove(name);
    fields_.insert(place, field);
}

void Headers::remove(const QString& name) {
    fields_.removeIf(named(name));
}

bool Headers::isSendable() const {
    return std::all_of(begin(), end(), [](const Field& field) {
        return isToken(field.name) && std::none_of(field.value.begin(), field.value.end(), isControl);
    });
}

bool isToken(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c > u' ' && c < u'\x7f' && !QStringView(u"\"(),/:;<=>?@[\\]{}").contains(c);
    });
}

} // namespace zz::net
