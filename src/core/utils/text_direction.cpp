#include "core/utils/text_direction.h"

#include <QList>

namespace zz {
namespace {

constexpr qsizetype rightToLeftThresholdPercent = 40;

bool isRightToLeft(char32_t c) {
    return (c >= 0x0591 && c <= 0x07FF) || (c >= 0xFB1D && c <= 0xFDFD) || (c >= 0xFE70 && c <= 0xFEFC);
}

std::optional<Qt::LayoutDirection> directionOfWord(QStringView word) {
    if (word.startsWith(u"http://"))
        return std::nullopt;
    for (const char32_t c : word.toUcs4()) {
        if (isRightToLeft(c))
            return Qt::RightToLeft;
        if (QChar::direction(c) == QChar::DirL) {
            return Qt::LeftToRight;
        }
    }
    return std::nullopt;
}

} // namespace

Qt::LayoutDirection textDirection(const QString& text) {
    const QString words = text.simplified();
    qsizetype counted = 0;
    qsizetype rightToLeft = 0;
    for (const QStringView word : QStringView(words).split(u' ')) {
        if (const auto direction = directionOfWord(word)) {
            ++counted;
            rightToLeft += *direction == Qt::RightToLeft ? 1 : 0;
        }
    }
    return rightToLeft * 100 > counted * rightToLeftThresholdPercent ? Qt::RightToLeft : Qt::LeftToRight;
}

std::optional<Qt::LayoutDirection> fieldTextDirection(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(textDirection(text));
}

} // namespace zz
