#include "features/notice/data/notice_parser.h"

#include "base/date_time.h"
#include "core/logger/logger.h"
#include "features/notice/data/white_space.h"

#include <QHash>

namespace zz {
namespace {

constexpr qsizetype maxNotices = 200;
constexpr qsizetype maxLinks = 5;
constexpr qsizetype maxKeyLength = 16;
constexpr qsizetype maxIdLength = 120;
constexpr qsizetype maxTitleLength = 200;
constexpr qsizetype maxBodyLength = 8000;
constexpr qsizetype maxLabelLength = 40;

using Lines = QList<QStringView>;

void warn(const QString& text) {
    Logger::app().warning(noticeLogPrefix + text);
}

QString clamp(QStringView text, qsizetype limit) {
    if (text.size() <= limit)
        return text.toString();
    QString kept = text.first(limit - 1).toString();
    // Half a surrogate pair would not survive being stored, and an id that changes there never stays read.
    if (kept.back().isHighSurrogate())
        kept.back() = QChar::ReplacementCharacter;
    return kept + u'…';
}

bool isSeparator(QStringView line) {
    line = trim(line);
    return line.size() >= 3 && line.count(u'-') == line.size();
}

/// `text` has only LF for line breaks.
QList<Lines> splitBlocks(QStringView text) {
    QList<Lines> blocks(1);
    for (const QStringView line : text.tokenize(u'\n')) {
        if (isSeparator(line))
            blocks.emplace_back();
        else
            blocks.back().append(line);
    }
    return blocks;
}

bool isKey(QStringView key) {
    const auto isLetter = [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); };
    const auto isWordCharacter = [&](QChar c) { return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; };
    return !key.isEmpty() && key.size() <= maxKeyLength && isLetter(key.front()) &&
           std::ranges::all_of(key, isWordCharacter);
}

std::optional<QDateTime> parseDate(QStringView value) {
    if (value.isEmpty())
        return std::nullopt;
    QString text = value.toString();
    if (const qsizetype blank = text.indexOf(u' '); blank >= 0)
        text[blank] = u'T';
    if (const auto time = parseIsoDateTime(text))
        return time->toLocalTime();
    warn("не разобрал дату «" + value.toString() + "»");
    return std::nullopt;
}

std::optional<NoticeLink> parseLink(QStringView value) {
    if (value.isEmpty())
        return std::nullopt;
    const qsizetype bar = value.indexOf(u'|');
    const QStringView label = trim(value.first(std::max<qsizetype>(bar, 0)));
    const QString address = trim(value.sliced(bar + 1)).toString();

    const QUrl uri(address);
    const bool isWeb = uri.scheme() == u"http" || uri.scheme() == u"https";
    if (!uri.isValid() || !isWeb || uri.host().isEmpty() || uri.hasFragment()) {
        warn("ссылка «" + address + "» отклонена");
        return std::nullopt;
    }
    return NoticeLink{uri, label.isEmpty() ? std::nullopt : std::optional(clamp(label, maxLabelLength))};
}

std::optional<NoticeIcon> parseIcon(QStringView value) {
    static const QHash<QString, NoticeIcon> icons{{"download", NoticeIcon::download}, {"update", NoticeIcon::update},
                                                  {"gift", NoticeIcon::gift},         {"warning", NoticeIcon::warning},
                                                  {"works", NoticeIcon::works},       {"info", NoticeIcon::info},
                                                  {"star", NoticeIcon::star},         {"site", NoticeIcon::site}};
    const QString word = value.toString().toLower();
    if (icons.contains(word))
        return icons[word];
    if (!word.isEmpty())
        warn("неизвестный значок «" + word + "»");
    return std::nullopt;
}

QSet<QString> parsePlatforms(QStringView value) {
    static const QStringList known{"android", "ios", "macos", "windows", "linux"};
    if (value.isEmpty())
        return {};
    QSet<QString> platforms;
    for (const QStringView part : value.tokenize(u',')) {
        const QString item = trim(part).toString().toLower();
        if (known.contains(item))
            platforms.insert(item);
        else if (!item.isEmpty())
            warn("неизвестная платформа «" + item + "»");
    }
    // The empty set means everywhere, so a notice for no known platform names one that does not exist.
    return platforms.isEmpty() ? QSet<QString>{"-"} : platforms;
}

NoticeLevel parseLevel(QStringView value) {
    return value == u"important" || value == u"важно" ? NoticeLevel::important : NoticeLevel::info;
}

struct Header {
    QHash<QString, QStringView> values;
    QList<NoticeLink> links;
    qsizetype lineCount = 0;
};

Header readHeader(const Lines& lines) {
    Header header;
    for (; header.lineCount < lines.size(); ++header.lineCount) {
        const QStringView line = trim(lines[header.lineCount]);
        const bool begun = !header.values.isEmpty() || !header.links.isEmpty();
        if (line.startsWith(u'#') || (line.isEmpty() && !begun))
            continue;

        const qsizetype colon = line.indexOf(u':');
        const QStringView name = trim(line.first(std::max<qsizetype>(colon, 0)));
        if (!isKey(name))
            break;
        const QString key = name.toString().toLower();
        const QStringView value = trim(line.sliced(colon + 1));
        if (key != u"link")
            header.values.insert(key, value);
        else if (const auto link = parseLink(value); link && header.links.size() < maxLinks)
            header.links.append(*link);
    }
    return header;
}

std::optional<Notice> parseBlock(const Lines& lines) {
    const Header header = readHeader(lines);
    const auto value = [&](const char* key) { return header.values.value(key); };
    if (value("id").isEmpty() || value("title").isEmpty()) {
        if (header.values.size() > 1)
            warn(QString("запись без %1 пропущена").arg(value("id").isEmpty() ? "id" : "title"));
        return std::nullopt;
    }

    QString body;
    for (const QStringView line : lines.sliced(header.lineCount))
        body.append(line).append(u'\n');
    return Notice{.id = clamp(value("id"), maxIdLength),
                  .title = clamp(value("title"), maxTitleLength),
                  .body = clamp(trim(body), maxBodyLength),
                  .date = parseDate(value("date")),
                  .level = parseLevel(value("level")),
                  .lang = value("lang").toString().toLower(),
                  .links = header.links,
                  .until = parseDate(value("until")),
                  .icon = parseIcon(value("icon")),
                  .platforms = parsePlatforms(value("platform"))};
}

} // namespace

QList<Notice> parseNoticeDocument(const QString& text) {
    const QString normalized = QString(text).replace("\r\n", "\n").replace(u'\r', u'\n');
    QList<Notice> notices;
    QSet<QString> ids;
    for (const Lines& block : splitBlocks(normalized)) {
        if (notices.size() == maxNotices) {
            warn("в документе больше 200 записей — остальные пропущены");
            break;
        }
        const std::optional<Notice> notice = parseBlock(block);
        if (notice && ids.contains(notice->id)) {
            warn("повторный id " + notice->id);
        } else if (notice) {
            ids.insert(notice->id);
            notices.append(*notice);
        }
    }
    return notices;
}

} // namespace zz
