/// A message as the chat shows it.
#pragma once

#include "helpdesk_sdk/model/records.h"

#include <QUrl>

namespace zz {

inline constexpr qint64 largestAttachment = 40 * 1024 * 1024;

struct ChatAuthor {
    /// Empty for the user.
    QString id = {};
    QString firstName = {};
    QString imageUrl = {};

    bool isOwn() const { return id.isEmpty(); }
};

struct ChatMessage {
    enum class Kind { text, image, file };
    enum class Status { sending, delivered, seen, error };

    /// The echo id of a message sent from here, and otherwise the server's id as text.
    QString id;
    /// None until the server has the message.
    std::optional<qint64> serverId = {};
    Kind kind = Kind::text;
    Status status = Status::seen;
    ChatAuthor author = {};
    /// Milliseconds since the epoch.
    std::optional<qint64> createdAt = {};
    QString text = {};

    QString fileName = {};
    qint64 fileSize = 0;
    /// A path if `isLocal`. Otherwise whatever the server said: use it only through `webUrl`.
    QString uri = {};
    /// The user picked this file. Nothing that the server sends makes it true.
    bool isLocal = false;
};

QString newRandomId();

/// None unless the text is an http or https URL with a host.
std::optional<QUrl> webUrl(const QString& text);

/// With the status seen.
ChatMessage chatMessageOf(const helpdesk::ChatwootMessage& message);

// These are new messages of the user, with the status sending.
ChatMessage outgoingText(const QString& text, qint64 now);
ChatMessage outgoingFile(const QString& path, qint64 size, qint64 now);

} // namespace zz
