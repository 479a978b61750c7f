#include "helpdesk_sdk/remote/multipart.h"

#include "platform/files.h"

#include <QFileInfo>
#include <QUuid>

namespace zz::helpdesk {
namespace {

/// A quote or a line break would end the header early.
QByteArray quoted(const QString& fileName) {
    return '"' + fileName.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A").replace('\\', "%5C") +
           '"';
}

QByteArray contentOf(const QString& path) {
    auto content = platform::readFile(path);
    if (!content)
        throw platform::FileSystemException("Cannot open file", path, ENOENT);
    return *std::move(content);
}

} // namespace

QString mediaTypeForFile(const QString& path) {
    static const QHash<QString, QString> types{
        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},     {"png", "image/png"},   {"gif", "image/gif"},
        {"webp", "image/webp"},     {"bmp", "image/bmp"},       {"heic", "image/heic"}, {"mp4", "video/mp4"},
        {"mov", "video/quicktime"}, {"pdf", "application/pdf"}, {"txt", "text/plain"},  {"log", "text/plain"},
        {"zip", "application/zip"}};
    return types.value(path.section('.', -1).toLower(), "application/octet-stream");
}

MultipartForm messageForm(const ChatwootNewMessageRequest& request, const QStringList& filePaths) {
    const QByteArray boundary = QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body;
    const auto addPart = [&](const QByteArray& description, const QByteArray& content) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; " + description + "\r\n\r\n";
        body += content;
        body += "\r\n";
    };
    addPart("name=\"content\"", request.content.toUtf8());
    addPart("name=\"echo_id\"", request.echoId.toUtf8());
    for (const QString& path : filePaths) {
        addPart("name=\"attachments[]\"; filename=" + quoted(QFileInfo(path).fileName()) +
                    "\r\nContent-Type: " + mediaTypeForFile(path).toLatin1(),
                contentOf(path));
    }
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + QString::fromLatin1(boundary), std::move(body)};
}

} // namespace zz::helpdesk
