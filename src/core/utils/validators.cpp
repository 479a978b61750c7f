#include "core/utils/validators.h"

#include <algorithm>
#include <optional>

// The URL grammar is scanned by hand: a backtracking engine needs polynomial time for the credentials, runs out of
// stack on long hosts and refuses a text with a lone surrogate.

namespace zz {
namespace {

constexpr int maxPort = 65535;
constexpr qsizetype maxPortDigits = 5;
constexpr int quadDots = 3;
constexpr qsizetype maxQuadDigits = 3;
constexpr qsizetype minTopLevelLetters = 2;
constexpr char16_t firstInternationalLetter = 0x00A1;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || c.unicode() >= firstInternationalLetter;
}
bool isLabelCharacter(QChar c) {
    return isLetter(c) || isDigit(c);
}
bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool hasAt(QStringView text, qsizetype index, char16_t c) {
    return index < text.size() && text[index] == c;
}

qsizetype endOfRun(QStringView text, qsizetype from, bool (*belongs)(QChar)) {
    return std::find_if_not(text.begin() + from, text.end(), belongs) - text.begin();
}

std::optional<qsizetype> endOfDottedQuad(QStringView text, qsizetype at) {
    for (int group = 0; group < quadDots; ++group) {
        const qsizetype end = endOfRun(text, at, isDigit);
        if (end == at || end - at > maxQuadDigits || !hasAt(text, end, u'.'))
            return std::nullopt;
        at = end + 1;
    }
    const qsizetype end = endOfRun(text, at, isDigit);
    return end > at ? std::optional(end) : std::nullopt;
}

/// The end of the longest run of labels (single hyphens inside) whose last one is at least two letters.
std::optional<qsizetype> endOfDottedName(QStringView text, qsizetype at) {
    std::optional<qsizetype> longest;
    for (;;) {
        const qsizetype end = endOfRun(text, at, isLabelCharacter);
        if (end == at || !(hasAt(text, end, u'.') || hasAt(text, end, u'-')))
            return longest;
        at = end + 1;
        const qsizetype lettersEnd = endOfRun(text, at, isLetter);
        if (text[end] == u'.' && lettersEnd - at >= minTopLevelLetters)
            longest = lettersEnd;
    }
}

std::optional<QStringView> afterScheme(QStringView text) {
    for (const QStringView scheme : {QStringView(u"http://"), QStringView(u"https://"), QStringView(u"ftp://")}) {
        if (text.startsWith(scheme))
            return text.sliced(scheme.size());
    }
    return std::nullopt;
}

} // namespace

bool isPort(const QString& text) {
    return !text.isEmpty() && text.size() <= maxPortDigits && text.front() != u'0' &&
           std::ranges::all_of(text, isDigit) && text.toInt() <= maxPort;
}

bool isUrl(const QString& text) {
    const QString normal = text.trimmed().toLower();
    const auto rest = afterScheme(normal);
    if (!rest)
        return false;
    const qsizetype lastLineStart = rest->rend() - std::find_if(rest->rbegin(), rest->rend(), isLineEnd);
    const auto hostStartsAt = [&](qsizetype at) {
        return std::max(endOfDottedQuad(*rest, at), endOfDottedName(*rest, at)) >= lastLineStart;
    };
    if (hostStartsAt(0))
        return true;
    // Credentials may themselves hold an "@", so the host may follow any of them.
    for (qsizetype i = 0; i < rest->size() && !(*rest)[i].isSpace(); ++i) {
        if (i > 0 && (*rest)[i] == u'@' && hostStartsAt(i + 1))
            return true;
    }
    return false;
}

} // namespace zz
