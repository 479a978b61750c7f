/// The texts of an enum whose values count up from zero, in the order of the values.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zz {

template <class Enum, std::size_t count> struct EnumNames {
    std::array<const char*, count> names;

    QString of(Enum value) const { return QString::fromUtf8(names.at(static_cast<std::size_t>(value))); }

    std::optional<Enum> find(const QString& name, Qt::CaseSensitivity letterCase = Qt::CaseSensitive) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (name.compare(QLatin1String(names[i]), letterCase) == 0)
                return static_cast<Enum>(i);
        }
        return std::nullopt;
    }
};

template <class Enum> constexpr auto enumNames(auto... names) {
    return EnumNames<Enum, sizeof...(names)>{{names...}};
}

} // namespace zz
