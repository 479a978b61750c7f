#include "features/app_update/data/installer_transfer.h"

#include "base/encoding.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace zz {
namespace {

constexpr Duration connectTimeout = 15s;
constexpr Duration receiveTimeout = 30s;
constexpr double progressStep = 0.005;

enum Status { ok = 200, partialContent = 206, rangeNotSatisfiable = 416, tooManyRequests = 429, serverError = 500 };

struct BadResponse : Error {
    explicit BadResponse(int status) : Error(QString("Bad response: status %1").arg(status)), status(status) {}

    int status;
};

struct IncompleteDownload : Error {
    IncompleteDownload(qint64 received, qint64 total)
        : Error(QString("Incomplete download: %1 of %2 bytes").arg(received).arg(total)) {}
};

/// A 206 for other bytes than those asked for, or whose range, size and length do not agree: its body has no place in
/// the file.
struct UnusableRange : Error {
    using Error::Error;
};

/// A 206's `Content-Range`, such as "bytes 500-999/1000": its first and last byte, and the file's size where the
/// server knows it.
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    std::optional<qint64> size;
};

/// None when it is missing or malformed.
std::optional<ContentRange> contentRange(const QString& text) {
    static const QRegularExpression form(R"(^\s*bytes\s+(\d+)-(\d+)/(\d+|\*)\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<qint64> first = parseInteger(match.captured(1));
    const std::optional<qint64> last = parseInteger(match.captured(2));
    const bool isSizeKnown = match.captured(3) != "*";
    const std::optional<qint64> size = isSizeKnown ? parseInteger(match.captured(3)) : std::nullopt;
    if (!first || !last || *first > *last || (isSizeKnown && !size))
        return std::nullopt;
    return ContentRange{*first, *last, size};
}

/// The partial file as it is open for the append, and its length; none when nothing has the name. A link there, or a
/// second name of the file, is replaced by an empty file on the open: only what was opened tells where the download
/// goes on from.
std::pair<std::shared_ptr<platform::OutputFile>, qint64> openPartial(const QString& path) {
    if (!QFileInfo::exists(path) && !platform::isLink(path))
        return {nullptr, 0};
    auto file = std::make_shared<platform::OutputFile>(path, platform::OutputFile::Mode::append);
    const qint64 size = file->size();
    return {std::move(file), size};
}

bool isTruncation(const ErrorPtr& error) {
    const auto* const netError = errorAs<net::NetError>(error);
    return netError && netError->failure() == net::NetFailure::truncatedBody;
}

std::optional<qint64> totalSize(const net::HttpResponse& head, qint64 offset) {
    const std::optional<qint64> length = parseInteger(head.headers.value("content-length").value_or(QString()));
    if (!length || *length < 1 || *length > std::numeric_limits<qint64>::max() - offset)
        return std::nullopt;
    return offset + *length;
}

} // namespace

Task<> InstallerTransfer::run() {
    const QString path = order_.partialPath;
    qint64 offset = 0;
    std::tie(file_, offset) = co_await disk_->run([path] { return openPartial(path); });
    const Result<void> outcome = co_await attempt(fetchFrom(offset));
    if (outcome)
        co_return;

    // The partial file is as long as the server's or longer, and would be refused for ever; or the server sent other
    // bytes than those that follow it, or a range that does not add up.
    const auto* const refusal = errorAs<BadResponse>(outcome.error());
    const bool isRefused = refusal && refusal->status == rangeNotSatisfiable;
    if (offset == 0 || !(isRefused || errorAs<UnusableRange>(outcome.error())))
        std::rethrow_exception(outcome.error());
    logger_.debug(isRefused ? "Server refused the range, restarting download"
                            : "Server sent another range, restarting download: " + errorText(outcome.error()));
    co_await disk_->run([path] { platform::removeFile(path); });
    co_await fetchFrom(0);
}

bool InstallerTransfer::isRetryable(const ErrorPtr& error) {
    if (const auto* const response = errorAs<BadResponse>(error))
        return response->status >= serverError || response->status == tooManyRequests;
    if (const auto* const netError = errorAs<net::NetError>(error))
        return netError->failure() != net::NetFailure::badCertificate &&
               netError->failure() != net::NetFailure::invalidRequest;
    return errorAs<IncompleteDownload>(error) != nullptr;
}

Task<> InstallerTransfer::fetchFrom(qint64 offset) {
    received_ = offset;
    total_.reset();
    end_.reset();
    net::HttpRequest request{
        .url = order_.url,
        // Offsets and lengths must count the file's own bytes.
        .headers = {{"Accept-Encoding", "identity"}},
        .redirects = net::Redirects::anyOrigin,
        .timeouts = {.connect = connectTimeout, .send = receiveTimeout, .receive = receiveTimeout},
        .cancel = order_.cancel,
        .onHead = whileAlive(&InstallerTransfer::acceptHead),
        .onBody = whileAlive(&InstallerTransfer::append),
    };
    if (offset > 0)
        request.headers.add("range", QString("bytes=%1-").arg(offset));
    const Result<net::HttpResponse> outcome = co_await attempt(net::sendHttp(clock_, std::move(request)));

    const auto file = std::exchange(file_, nullptr);
    if (total_ && received_ != *total_ && (outcome || isTruncation(outcome.error())))
        throw IncompleteDownload(received_, *total_);
    if (!outcome)
        std::rethrow_exception(outcome.error());
    co_await disk_->run([file] { file->flushToDisk(); });
}

InstallerTransfer::Start InstallerTransfer::startOf(const net::HttpResponse& head, qint64 offset) {
    if (head.status != ok && head.status != partialContent)
        throw BadResponse(head.status);
    if (head.status == ok)
        return {0, totalSize(head, 0), std::nullopt};

    const QString said = head.headers.value("content-range").value_or(QString());
    const std::optional<ContentRange> range = contentRange(said);
    if (!range || range->first != offset)
        throw UnusableRange(QString("Partial content '%1' does not start at byte %2").arg(said).arg(offset));
    // The range alone says where the body ends; a length, where one is given, must say the same. A last byte that
    // nothing can be counted past leaves the body no end.
    const bool isCountable = range->last < std::numeric_limits<qint64>::max();
    const qint64 end = isCountable ? range->last + 1 : range->last;
    const std::optional<QString> length = head.headers.value("content-length");
    if (!isCountable || (range->size && end > *range->size) || (length && parseInteger(*length) != end - offset))
        throw UnusableRange(
            QString("Partial content '%1' of %2 bytes does not add up").arg(said, length.value_or("unannounced")));
    // Where the server does not know the size, the file ends with the range, as it would with the length alone.
    return {offset, range->size.value_or(end), end};
}

Task<> InstallerTransfer::acceptHead(net::HttpResponse head) {
    const Start start = startOf(head, received_);
    if (start.offset != received_)
        logger_.debug("Server ignored Range header, restarting download");
    received_ = start.offset;
    total_ = start.total;
    end_ = start.end;
    // Resuming, the bytes follow those of the file that is open already.
    if (received_ > 0)
        co_return;

    // Closed first: on Windows a deleted file keeps its name while a handle is open.
    file_.reset();
    file_ = co_await disk_->run([path = order_.partialPath] {
        platform::removeFile(path);
        return std::make_shared<platform::OutputFile>(path, platform::OutputFile::Mode::createNew);
    });
}

Task<> InstallerTransfer::append(QByteArray piece) {
    // What comes after the range's end has no place in the file, and the answer is broken. The count received lies
    // between the range's first byte and its end, both countable, so the room left cannot overflow.
    const bool isOverlong = end_ && piece.size() > *end_ - received_;
    if (isOverlong)
        piece.truncate(*end_ - received_);
    if (!piece.isEmpty())
        co_await disk_->run([file = file_, piece] { file->write(piece); });
    received_ += piece.size();
    if (isOverlong) {
        logger_.debug(QString("Partial content goes on past byte %1").arg(*end_ - 1));
        throw net::NetError(net::NetFailure::malformedResponse);
    }
    if (!total_)
        co_return;
    const double fraction = std::min(1.0, double(received_) / double(*total_));
    if (fraction - published_ >= progressStep || fraction == 1.0) {
        published_ = fraction;
        order_.onProgress(fraction);
    }
}

} // namespace zz
