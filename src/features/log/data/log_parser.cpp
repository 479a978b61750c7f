#include "features/log/data/log_parser.h"

#include "core/logger/log_sanitizer.h"

#include <QRegularExpression>

namespace zz {
namespace {

constexpr qsizetype timeStart = 6; // behind the zone's offset
constexpr qsizetype timeLength = 19;
constexpr qsizetype prefixLength = 26;

QString withoutEscapes(QString line) {
    // The possessive quantifiers keep a long line of semicolons from being tried in every way.
    static const QRegularExpression escape(R"([\x{1B}\x{9B}][\[\]()#;?]*+)"
                                           R"((?:[-a-zA-Z0-9/#&.:=?%@~_;]*+\x{07})"
                                           R"(|(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-PR-TZcf-nq-uy=><~]))");
    return line.remove(escape);
}

std::optional<QDateTime> readTime(const QString& text) {
    static const QRegularExpression shape(
        R"(\A([0-9]{4})-([0-9]{2})-([0-9]{2})[ T]([0-9]{2}):([0-9]{2}):([0-9]{2})\z)");
    const QRegularExpressionMatch match = shape.match(text);
    const auto field = [&](int index) { return match.capturedView(index).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<LogLevel> takeLevel(QString& text) {
    for (int index = 0; index <= std::to_underlying(LogLevel::panic); ++index) {
        const auto level = static_cast<LogLevel>(index);
        if (const QString word = logLevelName(level).toUpper(); text.startsWith(word)) {
            text.remove(0, word.size());
            return level;
        }
    }
    return std::nullopt;
}

} // namespace

LogEntity LogParser::parseSingbox(const QString& line) {
    QString text = withoutEscapes(line);
    LogEntity entry;
    if (text.size() >= prefixLength)
        entry.time = readTime(text.mid(timeStart, timeLength));
    if (entry.time)
        text.remove(0, prefixLength);
    entry.level = takeLevel(text);
    entry.message = sanitizeForLog(text.trimmed());
    return entry;
}

} // namespace zz
