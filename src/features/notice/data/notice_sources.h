/// Where the notice document lies, and how a share link becomes the address of its file.
#pragma once

#include "core/settings/settings.h"

#include <QUrl>

namespace zz {

/// Share links of public file-sharing services.
extern const Provider<QStringList> noticeSourcesProvider;
/// Direct addresses.
extern const Provider<QStringList> noticeMirrorsProvider;

/// Share links first, each address once.
QStringList noticeSourceOrder(const QStringList& sources, const QStringList& mirrors);

enum class NoticeSourceKind { direct, googleDrive, googleDocs, dropbox };

NoticeSourceKind noticeSourceKind(const QString& url, const BuildSettings::Notices& hosts);

/// Throws for a text that is no URL.
QUrl noticeDirectUri(const QString& url, const BuildSettings::Notices& hosts);

} // namespace zz
