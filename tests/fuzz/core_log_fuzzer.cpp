/// The core's log file, written in pieces of any size: the lines kept are those of the whole file read at once, but for
/// the lines still being written at a read, across characters and line breaks cut in two and a file replaced by a
/// shorter one. Any line parses.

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
        const qsizetype step =
            sizes.remaining_bytes() > 0 ? sizes.ConsumeIntegralInRange<qsizetype>(1, 64) : bytes.size();
        const qsizetype cut = std::min(at + step, bytes.size());
        write(path, bytes.sliced(at, cut - at), QIODevice::Append);
        const qsizetype split = cut < bytes.size() ? splitOf(bytes, cut) : cut;
        lines += bytes.sliced(at, cut - at);
        if (split > read && split < bytes.size() && !isBreak(bytes[split - 1]))
            lines.insert(lines.size() - (cut - split), '\n');
        read = std::max(read, split);
        at = cut;
        try {
            const QStringList shown = tail.read(path);
            require(shown == tail.lines());
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    return lines;
}

QStringList wholeRead(const QString& path, const QByteArray& bytes) {
    write(path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
    LogTail tail;
    tail.read(path);
    return tail.lines();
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
    FuzzedDataProvider input(data, size);
    const std::string first = input.ConsumeRandomLengthString();
    const std::string second = input.ConsumeRandomLengthString();
    const QByteArray before(first.data(), qsizetype(first.size()));
    const QByteArray after(second.data(), qsizetype(second.size()));
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    FuzzedDataProvider sizes(rest.data(), rest.size());

    LogTail tail;
    const auto lines = feed(tail, path, before, sizes);
    if (!lines || !decodeUtf8(before))
        return 0;
    QStringList expected = wholeRead(path, *lines);
    require(tail.lines() == expected);
    for (const QString& line : tail.lines())
        checkParse(line);

    if (after.isEmpty() || after.size() >= before.size())
        return 0;
    // Moved aside and begun anew: the new file's lines follow the old ones.
    QFile::remove(path);
    const auto newLines = feed(tail, path, after, sizes);
    if (!newLines || !decodeUtf8(after))
        return 0;
    expected += wholeRead(path, *newLines);
    require(tail.lines() == expected.mid(std::max<qsizetype>(0, expected.size() - LogTail::maxLines)));
    return 0;
}
