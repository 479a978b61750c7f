/// The head of any answer to the installer's download, from any offset in its partial file, as the HTTP reader gives it
/// to the transfer. Only 200 and 206 bring the file: 200 from its first byte, 206 from the offset asked for, and only
/// where its `Content-Range` says that it starts there. The size that the transfer then waits for is where the body
/// that the reader gives would end, when its length is announced and it is not empty, and none where it is not.

#include "features/app_update/data/installer_transfer.h"
#include "fuzz/require.h"
#include "net/net_error.h"
#include "net/response_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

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
    if (status == 200)
        require(start.has_value());
    if (status != 200 && status != 206)
        require(!start);
    if (status == 206 && !range)
        require(!start);
    if (!start)
        return 0;
    require(start->offset == (status == 200 ? 0 : offset));
    if (status == 206) {
        // "bytes FIRST-LAST/SIZE", of which FIRST is where the body starts.
        const QString said = range->simplified();
        require(said.startsWith("bytes ", Qt::CaseInsensitive));
        bool number = false;
        require(said.mid(6, said.indexOf('-') - 6).toLongLong(&number) == offset && number);
    }
    require(!start->total || *start->total > start->offset);
    if (!answer->head.headers.value("content-length"))
        require(!start->total);
    if (const auto& body = answer->announcedBody) {
        const bool fits = body->size() <= std::numeric_limits<qint64>::max() - start->offset;
        require(start->total ==
                (body->isEmpty() || !fits ? std::nullopt : std::optional(start->offset + body->size())));
    }
    return 0;
}
