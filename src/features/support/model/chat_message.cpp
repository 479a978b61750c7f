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

/// The store's own form, "2026-01-10 09:00:00.000" in local time, read without a pattern: a long history has a
/// thousand of them to read on the UI thread.
std::optional<QDateTime> storedTimeOf(QStringView text) {
    constexpr QStringView form = u"0000-00-00 00:00:00.000";
    if (text.size() != form.size())
        return std::nullopt;
    for (qsizetype index = 0; index < form.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (form[index] == u'0' ? c < u'0' || c > u'9' : c != form[index])
            return std::nullopt;
    }
    const auto number = [text](qsizetype from, qsizetype length) { return text.sliced(from, length).toInt(); };
    const QDateTime time(QDate(number(0, 4), number(5, 2), number(8, 2)),
                         QTime(number(11, 2), number(14, 2), number(17, 2), number(20, 3)));
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<qint64> timeOf(const QString& text) {
    auto time = storedTimeOf(text);
    if (!time)
        time = parseIsoDateTime(text);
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
