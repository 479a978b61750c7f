#include "features/support/model/chat_message.h"

#include "base/date_time.h"
#include "helpdesk_sdk/model/json_fields.h"

#include <QUuid>

namespace zz {
namespace {

using Kind = ChatMessage::Kind;

ChatAuthor authorOf(const helpdesk::ChatwootMessage& message) {
    if (!message.isFromOperator())
        return {};
    const auto sender = message.sender.value_or(helpdesk::ChatwootEventMessageUser());
    const QString avatar = sender.avatarUrl.value_or(sender.thumbnail.value_or(QString()));
    return {.id = sender.id ? QString::number(*sender.id) : newRandomId(),
            .firstName = sender.name.value_or(QString()),
            // Such an address answers 404 for whoever has no picture.
            .imageUrl = avatar.contains("?d=404") ? QString() : avatar};
}

std::optional<qint64> timeOf(const QString& text) {
    const auto time = parseIsoDateTime(text);
    return time ? std::optional(time->toMSecsSinceEpoch()) : std::nullopt;
}

QString fileNameOf(const QString& url) {
    const QString name = QUrl(url).fileName();
    return name.isEmpty() ? "attachment" : name;
}

bool isImageFileName(const QString& name) {
    static const QStringList extensions{"jpg", "jpeg", "png", "gif", "webp", "bmp", "heic"};
    return extensions.contains(name.section('.', -1).toLower());
}

} // namespace

QString newRandomId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<QUrl> webUrl(const QString& text) {
    const QUrl url(text);
    const bool isWeb = url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
    return isWeb ? std::optional(url) : std::nullopt;
}

ChatMessage chatMessageOf(const helpdesk::ChatwootMessage& message) {
    ChatMessage shown{.id = QString::number(message.id),
                      .serverId = message.id,
                      .author = authorOf(message),
                      .createdAt = timeOf(message.createdAt),
                      .text = message.content.value_or(QString()).trimmed()};
    if (!message.attachments.is_array() || message.attachments.empty())
        return shown;
    const Json& attachment = message.attachments.front();
    const QString url = asText(member(attachment, "data_url")).value_or(QString());
    if (url.isEmpty())
        return shown;
    if (!shown.text.isEmpty()) {
        shown.text += "\n📎 " + url;
        return shown;
    }
    shown.kind = asText(member(attachment, "file_type")) == "image" ? Kind::image : Kind::file;
    shown.fileName = fileNameOf(url);
    shown.fileSize = helpdesk::truncatedNumber(member(attachment, "file_size")).value_or(0);
    shown.uri = url;
    return shown;
}

ChatMessage outgoingText(const QString& text, qint64 now) {
    return {.id = newRandomId(), .status = ChatMessage::Status::sending, .createdAt = now, .text = text};
}

ChatMessage outgoingFile(const QString& path, qint64 size, qint64 now) {
    ChatMessage message = outgoingText({}, now);
    message.fileName = QFileInfo(path).fileName();
    message.kind = isImageFileName(message.fileName) ? Kind::image : Kind::file;
    message.fileSize = size;
    message.uri = path;
    message.isLocal = true;
    return message;
}

} // namespace zz
