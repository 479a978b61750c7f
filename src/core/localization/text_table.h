/// The texts as the generator stores them: one list of keys, and per locale one run of characters cut at offsets.
#pragma once

#include "core/localization/app_locale.h"

#include <QStringView>
#include <span>

namespace zz {

enum class TextKind : std::uint8_t { plain, arguments, rich, linked };

struct TextKey {
    QStringView name;
    TextKind kind;
    /// How many arguments or link builders the text takes.
    std::uint8_t slotCount;
};

/// In a stored text, `firstSlotMark + i` stands where argument `i` goes. In a rich text the link's text follows that
/// mark, up to `linkEndMark`. The generator refuses texts that hold such characters themselves.
inline constexpr char16_t firstSlotMark = 0x01;
inline constexpr char16_t linkEndMark = 0x1f;

struct TextTable {
    const char16_t* characters;
    const std::uint32_t* offsets;

    /// The stored text of the key at `index` of `textKeys()`.
    QStringView operator[](std::size_t index) const {
        return {characters + offsets[index], characters + offsets[index + 1]};
    }
};

/// Every key, in table order.
std::span<const TextKey> textKeys();

/// Every locale has a table of its own: the build stops when a locale's file is missing.
TextTable textTableOf(AppLocale locale);

} // namespace zz
