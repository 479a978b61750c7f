#include "features/support/view/chat_pictures.h"

#include "async/background.h"
#include "features/support/model/chat_message.h"
#include "net/http.h"
#include "platform/files.h"

#include <QBuffer>
#include <QImageReader>

namespace zz {
namespace {

constexpr qsizetype cachedBytes = 48 * 1024 * 1024;

/// The part of `whole` that has the shape of `tile`.
QRect middleOf(QSize whole, QSize tile) {
    QRect part({}, tile.scaled(whole, Qt::KeepAspectRatio).expandedTo({1, 1}));
    part.moveCenter(QRect({}, whole).center());
    return part;
}

/// The reader's allocation limit is in force, so a small file that claims a vast size is refused.
QImage decode(QByteArray bytes, QSize tile) {
    static const QByteArrayList rasterFormats{"png", "jpeg", "gif", "bmp", "webp"};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    if (!rasterFormats.contains(reader.format()) || reader.size().isEmpty())
        return {};
    reader.setAutoTransform(true);
    // The reader crops and scales before it turns a photo upright.
    const QSize stored = reader.transformation() & QImageIOHandler::TransformationRotate90 ? tile.transposed() : tile;
    reader.setClipRect(middleOf(reader.size(), stored));
    reader.setScaledSize(stored);
    return reader.read();
}

} // namespace

ChatPictures::ChatPictures(Clock& clock, std::function<void()> onLoaded)
    : clock_(clock), onLoaded_(std::move(onLoaded)), loaded_(cachedBytes) {}

std::optional<QImage> ChatPictures::picture(const QString& uri, bool isLocal, QSize size) {
    const QString key = QString::number(size.width()) + (isLocal ? " local " : " remote ") + uri;
    if (const QImage* known = loaded_.object(key))
        return *known;
    if (!loading_.contains(key)) {
        loading_.insert(key);
        detach(load(key, uri, isLocal, size), "chat picture");
    }
    return std::nullopt;
}

Task<> ChatPictures::load(QString key, QString uri, bool isLocal, QSize size) {
    const auto readLocal = [uri] { return platform::readFile(uri).value_or(QByteArray()); };
    const auto bytes = co_await attempt(isLocal ? runInBackground(readLocal) : download(uri));
    const auto decoded =
        co_await attempt(runInBackground([bytes = bytes.value_or(QByteArray()), size] { return decode(bytes, size); }));
    auto image = std::make_unique<QImage>(decoded.value_or(QImage()));
    const qsizetype cost = image->sizeInBytes() + key.size();
    loaded_.insert(key, image.release(), cost);
    loading_.remove(key);
    onLoaded_();
}

Task<QByteArray> ChatPictures::download(QString uri) {
    const auto url = webUrl(uri);
    if (!url)
        co_return QByteArray();
    // The chat server hands out its files by redirecting to its storage.
    const net::HttpResponse response = co_await net::sendHttp(
        clock_,
        {.url = *url, .redirects = net::Redirects::anyOrigin, .cancel = downloads_, .maxBodyBytes = largestAttachment});
    co_return response.isSuccess() ? response.body : QByteArray();
}

} // namespace zz
