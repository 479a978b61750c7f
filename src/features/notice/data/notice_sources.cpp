#include "features/notice/data/notice_sources.h"

#include <QUrlQuery>

namespace zz {
namespace {

/// Decoded; empty when there is none.
QString segmentAfterD(const QUrl& url) {
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    const qsizetype d = segments.indexOf(u"d");
    return d < 0 ? QString() : QUrl::fromPercentEncoding(segments.value(d + 1).toLatin1());
}

QString escaped(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

/// Sets "dl" to "1" where it first stands, or at the end; every other parameter stays as it was written.
void askForDownload(QUrl& url) {
    QStringList items = url.hasQuery() ? url.query(QUrl::FullyEncoded).split(u'&') : QStringList();
    bool set = false;
    for (auto item = items.begin(); item != items.end();) {
        const QString key = QUrl::fromPercentEncoding(item->section(u'=', 0, 0).toLatin1());
        if (key != u"dl") {
            ++item;
        } else if (!std::exchange(set, true)) {
            *item++ = "dl=1";
        } else {
            item = items.erase(item);
        }
    }
    if (!set)
        items << "dl=1";
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
}

} // namespace

const Provider<QStringList> noticeSourcesProvider("noticeSources",
                                                  [](Ref ref) { return ref.watch(settingsProvider).notices.sources; });

const Provider<QStringList> noticeMirrorsProvider("noticeMirrors",
                                                  [](Ref ref) { return ref.watch(settingsProvider).notices.mirrors; });

QStringList noticeSourceOrder(const QStringList& sources, const QStringList& mirrors) {
    QStringList order = sources + mirrors;
    order.removeDuplicates();
    return order;
}

NoticeSourceKind noticeSourceKind(const QString& url, const BuildSettings::Notices& hosts) {
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid() || parsed.isRelative() || parsed.hasFragment())
        return NoticeSourceKind::direct;
    if (parsed.host() == hosts.googleDocsHost)
        return NoticeSourceKind::googleDocs;
    if (parsed.host() == hosts.googleDriveHost)
        return NoticeSourceKind::googleDrive;
    return parsed.host().endsWith(hosts.dropboxDomain) ? NoticeSourceKind::dropbox : NoticeSourceKind::direct;
}

QUrl noticeDirectUri(const QString& url, const BuildSettings::Notices& hosts) {
    QUrl parsed(url.trimmed());
    if (!parsed.isValid())
        throw Error("the source is not a URL");
    QUrlQuery query(parsed);
    QString id = segmentAfterD(parsed);

    switch (noticeSourceKind(url, hosts)) {
    case NoticeSourceKind::googleDrive:
        if (const QString named = query.queryItemValue("id", QUrl::FullyDecoded); !named.isEmpty())
            id = named;
        if (!id.isEmpty())
            return "https://" + hosts.googleDriveHost + "/uc?export=download&id=" + escaped(id);
        break;
    case NoticeSourceKind::googleDocs:
        // "e" marks a published document, which has no export address.
        if (!id.isEmpty() && id != u"e")
            return "https://" + hosts.googleDocsHost + "/document/d/" + escaped(id) + "/export?format=txt";
        break;
    case NoticeSourceKind::dropbox:
        askForDownload(parsed);
        break;
    case NoticeSourceKind::direct:
        break;
    }
    return parsed;
}

} // namespace zz
