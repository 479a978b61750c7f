/// White space as notice documents mean it: Unicode's, and the byte-order mark that editors leave behind.
#pragma once

#include <QStringView>

namespace zz {

inline bool isWhiteSpace(QChar c) {
    return c.isSpace() || c == QChar::ByteOrderMark;
}

inline QStringView trimStart(QStringView text) {
    while (!text.isEmpty() && isWhiteSpace(text.front()))
        text = text.sliced(1);
    return text;
}

inline QStringView trim(QStringView text) {
    while (!text.isEmpty() && isWhiteSpace(text.back()))
        text.chop(1);
    return trimStart(text);
}

} // namespace zz
