/// The head of any answer to the installer's download, from any offset in its partial file, as the HTTP reader gives it
/// to the transfer. Only 200 and 206 bring the file: 200 from its first byte, 206 from the offset asked for, and only
/// where its `Content-Range` starts there, ends before the file's size and, where a length is announced, is that long.
/// The size that the transfer then waits for is where the body that the reader gives would end, when its length is
/// announced and it is not empty, and none where it is not; a 206 gives it from its range, and the end of its body.

#include "features/app_update/data/installer_transfer.h"
#include "fuzz/require.h"
#include "net/net_error.h"
#include "net/response_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <limits>

namespace {

using namespace zz;

using zz::fuzz::require;

/// The head and, when it arrived whole and its length was announced, the body.
struct Answer {
    net::HttpResponse head;
    std::optional<QByteArray> announcedBody;
};

std::optional<Answer> read(const QByteArray& bytes) {
    net::ResponseReader reader(false);
    try {
        reader.feed("HTTP/1.1 " + bytes);
    } catch (const net::NetError&) {
        if (!reader.hasHead())
            return std::nullopt;
    }
    if (!reader.hasHead())
        return std::nullopt;
    Answer answer{{.status = reader.status(), .headers = reader.headers()}, std::nullopt};
    const bool announced = answer.head.headers.value("content-length").has_value() &&
                           !answer.head.headers.value("transfer-encoding").has_value();
    if (announced && reader.isComplete())
        answer.announcedBody = reader.takeBody();
    return answer;
}

/// A decimal number of ASCII digits alone.
std::optional<qint64> number(const QString& text) {
    if (text.isEmpty() || !std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    return fits ? std::optional(value) : std::nullopt;
}

/// "bytes FIRST-LAST/SIZE", where SIZE may be "*", read apart from the transfer's own way of reading it.
struct Range {
    qint64 first = 0;
    qint64 last = 0;
    std::optional<qint64> size;
};

std::optional<Range> rangeOf(const QString& text) {
    const QString said = text.simplified();
    if (!said.startsWith("bytes ", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringList parts = said.sliced(6).split('/');
    const QStringList bytes = parts.first().split('-');
    if (parts.size() != 2 || bytes.size() != 2)
        return std::nullopt;
    const std::optional<qint64> first = number(bytes[0]);
    const std::optional<qint64> last = number(bytes[1]);
    const std::optional<qint64> size = number(parts[1]);
    if (!first || !last || (!size && parts[1] != "*"))
        return std::nullopt;
    return Range{*first, *last, size};
}

/// Whether a 206 with this range and this length brings the bytes that follow `offset`, and where they end.
std::optional<qint64> endOf(const Range& range, const std::optional<QString>& length, qint64 offset) {
    // A last byte that cannot be counted past leaves the body no end.
    if (range.first != offset || range.last < range.first || range.last == std::numeric_limits<qint64>::max() ||
        (range.size && range.last >= *range.size))
        return std::nullopt;
    if (length && number(length->trimmed()) != range.last - range.first + 1)
        return std::nullopt;
    return range.last + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Mostly a small offset, sometimes one near the largest.
    const auto near = input.ConsumeIntegralInRange<qint64>(0, 4096);
    const qint64 offset = input.ConsumeBool() ? near : std::numeric_limits<qint64>::max() - near;
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const std::optional<Answer> answer = read(QByteArray(rest.data(), qsizetype(rest.size())));
    if (!answer)
        return 0;

    const int status = answer->head.status;
    std::optional<InstallerTransfer::Start> start;
    try {
        start = InstallerTransfer::startOf(answer->head, offset);
    } catch (const Error&) {
    }
    const std::optional<QString> range = answer->head.headers.value("content-range");
    const std::optional<QString> length = answer->head.headers.value("content-length");
    if (status == 200)
        require(start.has_value());
    if (status != 200 && status != 206)
        require(!start);
    if (status == 206 && !range)
        require(!start);
    // A range in plain ASCII reads the same to both: the transfer takes exactly the ranges that add up.
    const std::optional<Range> said = range ? rangeOf(*range) : std::nullopt;
    const std::optional<qint64> end = said ? endOf(*said, length, offset) : std::nullopt;
    const bool isPlain = range && std::ranges::all_of(*range, [](QChar c) { return c.unicode() < 0x80; });
    if (status == 206 && isPlain)
        require(start.has_value() == end.has_value());
    if (!start)
        return 0;
    require(start->offset == (status == 200 ? 0 : offset));
    if (status == 206) {
        require(end.has_value() && start->end == end);
        require(start->total == said->size.value_or(*end));
    } else {
        require(!start->end);
        if (!length)
            require(!start->total);
    }
    require(!start->total || *start->total > start->offset);
    if (const auto& body = answer->announcedBody) {
        const bool fits = body->size() <= std::numeric_limits<qint64>::max() - start->offset;
        const std::optional<qint64> bodyEnd =
            body->isEmpty() || !fits ? std::nullopt : std::optional(start->offset + body->size());
        require((status == 206 ? start->end : start->total) == bodyEnd);
    }
    return 0;
}
