/// The core's log file, written in pieces of any size: the lines kept are the last lines of the whole file, but for the
/// lines still being written at a read, across characters and line breaks cut in two, a first read of a long file, and
/// a file replaced by another of any length, or written anew shorter. An empty file read from its beginning shows
/// nothing. Only a file that is not UTF-8 fails a read. Any line parses.

#include "features/log/data/log_parser.h"
#include "singbox/service/log_tail.h"

#include "base/encoding.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "fuzz/require.h"

#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace zz;

using zz::fuzz::require;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

bool isBreak(char byte) {
    return byte == '\n' || byte == '\r';
}

/// Where a line that a piece ends inside is cut in two: a character that is cut goes to the next piece whole.
qsizetype splitOf(const QByteArray& bytes, qsizetype cut) {
    for (qsizetype at = cut; at >= 0 && at > cut - 4; --at) {
        if (!isContinuation(bytes[at]))
            return static_cast<unsigned char>(bytes[at]) >= 0xc0 ? at : cut;
    }
    return cut;
}

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    require(file.open(mode) && file.write(bytes) == bytes.size());
}

/// Writes the bytes in pieces and reads after each. Gives the file that, read at once, has the lines that the pieces
/// should give, since a line still being written is read as two, the second maybe empty: none if a read failed, with
/// the tail's own error.
std::optional<QByteArray> feed(LogTail& tail, const QString& path, const QByteArray& bytes, FuzzedDataProvider& sizes) {
    write(path, {}, QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray lines;
    qsizetype read = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        // Nought, or no more sizes, writes the rest at once.
        qsizetype step = sizes.remaining_bytes() > 0 ? sizes.ConsumeIntegralInRange<qsizetype>(0, 64) : 0;
        if (step == 0)
            step = bytes.size();
        const qsizetype cut = std::min(at + step, bytes.size());
        write(path, bytes.sliced(at, cut - at), QIODevice::Append);
        const qsizetype split = cut < bytes.size() ? splitOf(bytes, cut) : cut;
        lines += bytes.sliced(at, cut - at);
        if (split > read && split < bytes.size() && !isBreak(bytes[split - 1]))
            lines.insert(lines.size() - (cut - split), '\n');
        read = std::max(read, split);
        at = cut;
        try {
            tail.read(path);
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    return lines;
}

/// The last lines of a whole file: a line ends at "\r\n", "\r" or "\n", or at the end of the file.
QStringList lastLinesOf(const QByteArray& bytes) {
    const QString text = decodeUtf8(bytes).value();
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') {
            line += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lines << std::exchange(line, QString());
    }
    if (!line.isEmpty())
        lines << line;
    return lines.mid(std::max<qsizetype>(0, lines.size() - LogTail::maxLines));
}

void checkParse(const QString& line) {
    const LogEntity entry = LogParser::parseSingbox(line);
    require(entry.message.isValidUtf16());
    if (!entry.time)
        return;
    // Written as the core writes it, the line gives its time and level back.
    const QString level = entry.level ? logLevelName(*entry.level).toUpper() + ' ' : QString();
    const LogEntity again =
        LogParser::parseSingbox("+0000 " + entry.time->toString("yyyy-MM-dd HH:mm:ss") + ' ' + level + entry.message);
    require(again.time == entry.time && (!entry.level || again.level == entry.level));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setProcessSettings(loopbackSettings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir folder;
    const QString path = folder.filePath("box.log");
    const QString aside = folder.filePath("box.log.1");
    FuzzedDataProvider input(data, size);
    const std::string first = input.ConsumeRandomLengthString();
    const std::string second = input.ConsumeRandomLengthString();
    const QByteArray before(first.data(), qsizetype(first.size()));
    const QByteArray after(second.data(), qsizetype(second.size()));
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    FuzzedDataProvider sizes(rest.data(), rest.size());

    LogTail tail;
    const auto lines = feed(tail, path, before, sizes);
    require(lines || !decodeUtf8(before));
    if (!lines || !decodeUtf8(before))
        return 0;
    QStringList expected = lastLinesOf(*lines);
    require(tail.lines() == expected);
    for (const QString& line : tail.lines())
        checkParse(line);

    // Begun anew. The same file written anew shows that by itself only when it is shorter. Another file is only told
    // apart for sure while the old one still exists, as a deleted file's identity may go to the next one: so it is
    // either moved aside first, or the tail is told that the file went, as its follower tells it.
    switch (sizes.ConsumeIntegralInRange(0, 2)) {
    case 0:
        if (after.size() >= before.size())
            return 0;
        break;
    case 1:
        QFile::remove(aside);
        require(QFile::rename(path, aside));
        break;
    default:
        QFile::remove(path);
        tail.restart();
        write(path, {}, QIODevice::WriteOnly | QIODevice::Truncate);
        require(tail.read(path).isEmpty() && tail.lines() == expected);
    }
    const auto newLines = feed(tail, path, after, sizes);
    require(newLines || !decodeUtf8(after));
    if (!newLines || !decodeUtf8(after))
        return 0;
    expected += lastLinesOf(*newLines);
    require(tail.lines() == expected.mid(std::max<qsizetype>(0, expected.size() - LogTail::maxLines)));
    return 0;
}
