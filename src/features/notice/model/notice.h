/// A message from the service to its users.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QUrl>

#include <optional>

namespace zz {

enum class NoticeLevel { info, important };

enum class NoticeIcon { download, update, gift, warning, works, info, star, site };

struct NoticeLink {
    QUrl uri;
    std::optional<QString> label;

    bool operator==(const NoticeLink&) const = default;
};

struct Notice {
    QString id;
    QString title;
    QString body;
    std::optional<QDateTime> date;
    NoticeLevel level = NoticeLevel::info;
    /// Lower case. Empty for every language.
    QString lang;
    QList<NoticeLink> links;
    std::optional<QDateTime> until;
    std::optional<NoticeIcon> icon;
    /// Empty for every platform.
    QSet<QString> platforms;

    bool operator==(const Notice&) const = default;
};

enum class NoticeFetchOutcome {
    /// Nothing was asked: there are no sources, the cached copy is fresh, or a back-off is running.
    skipped,
    unchanged,
    updated,
    /// No source gave a usable document.
    failed,
};

/// Begins every log line about notices.
inline const QString noticeLogPrefix = QStringLiteral("Лента уведомлений: ");

} // namespace zz
