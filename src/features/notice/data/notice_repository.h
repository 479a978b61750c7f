/// Fetches the notice document from the first source that has a good one, and keeps it in the preferences.
#pragma once

#include "async/clock.h"
#include "base/random.h"
#include "core/preferences/preferences_store.h"
#include "core/settings/settings.h"
#include "features/notice/data/notice_envelope.h"
#include "features/notice/model/notice.h"

namespace zz {

struct NoticeDocument {
    /// Opened and verified.
    QString text;
    QDateTime fetchedAt;
    /// As it is listed, not rewritten.
    QString source;
};

struct NoticeFetchResult {
    NoticeFetchOutcome outcome;
    /// The new document for `updated`; otherwise the one that was cached when the fetch began.
    std::optional<NoticeDocument> document;
};

/// A downloaded body as a document: without a leading byte-order mark and opened, then refused when it is a web page
/// or has no line that begins with "id:". Throws `NoticeEnvelopeException`, or `Error` for what is no document.
QString openNoticeDownload(const QByteArray& body, const NoticeKeys& keys);

struct NoticeFetchOptions {
    /// Ignores the freshness of the cache and the back-off.
    bool force = false;
    bool ignoreFreshness = false;
};

class NoticeRepository : public Guarded {
public:
    NoticeRepository(NoticeKeys keys, std::shared_ptr<PreferencesStore> preferences, BuildSettings::Notices hosts,
                     Clock& clock, Random& random);

    /// With a port, tries every source through the core's proxy before trying them directly. Takes about 20 s at most,
    /// and never fails for what the network or a source does.
    Task<NoticeFetchResult> fetch(QStringList urls, std::optional<int> proxyPort, NoticeFetchOptions options);

    std::optional<NoticeDocument> cached() const;
    bool cacheIsFresh() const;
    /// Spreads the first fetches of many users over a few minutes.
    Duration startupDelay() const;

private:
    struct Download {
        QString text;
        std::optional<QString> etag;
    };

    /// None when no source gave a result on this route.
    Task<std::optional<NoticeFetchResult>> tryOrder(QStringList urls, std::optional<int> proxyPort, Duration deadline,
                                                    std::optional<NoticeDocument> cachedDocument);
    /// None when the source says that the cached document is still the current one.
    Task<std::optional<Download>> download(QString url, std::optional<int> proxyPort, Duration deadline);
    Task<bool> store(const NoticeDocument& document, const std::optional<QString>& etag);
    Task<bool> rememberSuccess();
    Task<bool> rememberFailure();
    qint64 nowMs() const;

    NoticeKeys keys_;
    std::shared_ptr<PreferencesStore> preferences_;
    BuildSettings::Notices hosts_;
    Clock& clock_;
    Random& random_;
};

} // namespace zz
