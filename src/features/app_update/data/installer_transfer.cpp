#include "features/app_update/data/installer_transfer.h"

#include "base/encoding.h"
#include "platform/files.h"

#include <QFileInfo>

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
    const qint64 offset = co_await disk_->run([path] { return QFileInfo(path).size(); });
    const Result<void> outcome = co_await attempt(fetchFrom(offset));
    if (outcome)
        co_return;

    // The partial file is as long as the server's or longer, and would be refused for ever.
    const auto* const refusal = errorAs<BadResponse>(outcome.error());
    if (offset == 0 || !refusal || refusal->status != rangeNotSatisfiable)
        std::rethrow_exception(outcome.error());
    logger_.debug("Server refused the range, restarting download");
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
    const qint64 from = head.status == ok ? 0 : offset;
    return {from, totalSize(head, from)};
}

Task<> InstallerTransfer::acceptHead(net::HttpResponse head) {
    const Start start = startOf(head, received_);
    if (start.offset != received_)
        logger_.debug("Server ignored Range header, restarting download");
    received_ = start.offset;
    total_ = start.total;

    using Mode = platform::OutputFile::Mode;
    file_ = co_await disk_->run([path = order_.partialPath, resuming = received_ > 0] {
        if (!resuming)
            platform::removeFile(path);
        return std::make_shared<platform::OutputFile>(path, resuming ? Mode::append : Mode::createNew);
    });
}

Task<> InstallerTransfer::append(QByteArray piece) {
    co_await disk_->run([file = file_, piece] { file->write(piece); });
    received_ += piece.size();
    if (!total_)
        co_return;
    const double fraction = std::min(1.0, double(received_) / double(*total_));
    if (fraction - published_ >= progressStep || fraction == 1.0) {
        published_ = fraction;
        order_.onProgress(fraction);
    }
}

} // namespace zz
