/// Keeps the notices current: the cached ones at once, a first load after a random delay, then a poll about every ten
/// minutes while the window is shown.
#pragma once

#include "async/clock.h"
#include "core/state/notifier.h"
#include "features/notice/model/notice.h"

namespace zz {

class NoticeRepository;
struct NoticeFetchOptions;

struct NoticeDocumentState {
    /// Unfiltered, in document order.
    QList<Notice> notices;
    /// Whether the build names any source.
    bool configured = false;
    std::optional<QDateTime> fetchedAt;

    bool operator==(const NoticeDocumentState&) const = default;
};

class NoticeDocumentNotifier : public AsyncNotifier<NoticeDocumentState> {
public:
    Task<NoticeDocumentState> build(Ref ref) override;

    /// Asked for by the user: ignores freshness and back-off, but runs at most once in 30 s.
    Task<NoticeFetchOutcome> refresh();
    Task<> refreshIfStale();
    /// For the rest of the run: no timer loads the notices again, and no load starts. One under way still ends.
    void stop();

private:
    Task<NoticeFetchOutcome> load(NoticeFetchOptions options);
    void onWindowVisible(bool visible);
    void startPolling();
    void stopPolling();
    Task<> poll();
    bool configured() const { return !urls_.isEmpty(); }
    bool isStale() const;
    std::optional<int> coreProxyPort() const;
    Clock& clock() const;

    QStringList urls_;
    std::shared_ptr<NoticeRepository> repository_;
    Timer pollTimer_;
    bool polling_ = false;
    bool stopped_ = false;
    std::optional<Duration> lastManualRefresh_;
};

extern const NotifierProvider<NoticeDocumentNotifier> noticeDocumentProvider;

/// Holds "notice_pub.b64" and "notice_key.b64", if the build has them.
extern const Provider<QString> noticeKeyFolderProvider;

} // namespace zz
