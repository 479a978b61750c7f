#include "core/localization/translations.h"

#include "core/localization/text_table.h"

#include <algorithm>
#include <stdexcept>

namespace zz {
namespace {

/// Which of `slotCount` slots a character of a stored text marks, if any.
std::optional<std::size_t> slotMarkedBy(QChar character, std::size_t slotCount) {
    const char16_t code = character.unicode();
    if (code < firstSlotMark || code >= firstSlotMark + slotCount) {
        return std::nullopt;
    }
    return code - firstSlotMark;
}

void requireSlotCount(std::size_t index, std::size_t given) {
    const TextKey& key = textKeys()[index];
    if (given != key.slotCount) {
        throw std::invalid_argument("wrong number of arguments for " + key.name.toString().toStdString());
    }
}

RichText composeRichText(QStringView stored, std::span<const LinkBuilder> builders) {
    RichText spans;
    while (!stored.isEmpty()) {
        if (const auto slot = slotMarkedBy(stored.front(), builders.size())) {
            const qsizetype end = stored.indexOf(QChar(linkEndMark));
            spans.push_back(builders[*slot](stored.sliced(1, end - 1).toString()));
            stored = stored.sliced(end + 1);
        } else {
            const auto end =
                std::ranges::find_if(stored, [&](QChar c) { return slotMarkedBy(c, builders.size()).has_value(); });
            spans.push_back({QStringView(stored.begin(), end).toString()});
            stored = QStringView(end, stored.end());
        }
    }
    return spans;
}

} // namespace

QString TextNode::textAt(std::size_t index) const {
    const QStringView stored = textTableOf(locale_)[index];
    return QString::fromRawData(stored.data(), stored.size());
}

QString TextNode::textAt(std::size_t index, std::initializer_list<TextArgument> arguments) const {
    requireSlotCount(index, arguments.size());
    QString text;
    for (const QChar character : textTableOf(locale_)[index]) {
        if (const auto slot = slotMarkedBy(character, arguments.size())) {
            text += std::data(arguments)[*slot].text;
        } else {
            text += character;
        }
    }
    return text;
}

std::optional<TextValue> Translations::operator[](QStringView key) const {
    const auto keys = textKeys();
    const auto found = std::ranges::find(keys, key, &TextKey::name);
    if (found == keys.end()) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(found - keys.begin());
    switch (found->kind) {
    case TextKind::arguments:
        return TextBuilder([root = *this, index](std::initializer_list<TextArgument> arguments) {
            return root.textAt(index, arguments);
        });
    case TextKind::rich:
        return RichTextBuilder([locale = locale_, index](std::initializer_list<LinkBuilder> builders) {
            requireSlotCount(index, builders.size());
            return composeRichText(textTableOf(locale)[index], builders);
        });
    case TextKind::plain:
    case TextKind::linked:
        break;
    }
    return textAt(index);
}

} // namespace zz
