#include "features/notice/view/notices_page.h"

#include "core/logger/logger.h"
#include "core/state/ambient.h"
#include "core/utils/date_time_formatter.h"
#include "core/widget/kit.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/notice/notifier/notice_providers.h"
#include "features/notice/notifier/notice_read_notifier.h"
#include "features/notice/view/notice_card.h"

namespace zz {

using namespace ui;

namespace {

constexpr Duration progressToastDelay = 800ms;

/// No member of the page, so that the result is told even after the page was left.
Task<> refreshNotices(Scope scope, Translations t, bool withProgressToast) {
    const auto toasts = scope.read(inAppNotificationControllerProvider);
    std::optional<InAppNotificationController::Handle> progressToast;
    Timer slow;
    if (withProgressToast)
        slow = scope.read(clockProvider)->after(progressToastDelay, [&] {
            progressToast = toasts->showInfoToast(t.notices.refreshing());
        });

    const auto outcome = co_await attempt(scope.notifier(noticeDocumentProvider).refresh());
    slow.cancel();
    toasts->dismissToast(progressToast);
    if (!outcome)
        Logger::app().warning(noticeLogPrefix + "обновление сорвалось (" + errorTypeName(outcome.error()) + ")");

    if (!outcome || outcome == NoticeFetchOutcome::failed)
        toasts->showErrorToast(t.notices.refreshFailed());
    else
        toasts->showSuccessToast(outcome == NoticeFetchOutcome::updated ? t.notices.refreshed() : t.notices.upToDate());
}

} // namespace

void NoticesPage::init() {
    listen(noticeListProvider, [this](const QList<Notice>&) { markShownAsRead(); });
    listen(noticeReadProvider, [this](const NoticeReadState& before, const NoticeReadState& now) {
        if (before.loaded != now.loaded)
            markShownAsRead();
    });
    later([this] {
        markShownAsRead();
        return notifier(noticeDocumentProvider).refreshIfStale();
    });
}

Node NoticesPage::build() {
    const Translations& t = texts();
    const NoticeDocumentState document = watch(noticeDocumentProvider).valueOr({.configured = true});
    const QList<Notice> notices = watch(noticeListProvider);
    const bool unconfigured = !document.configured && document.notices.isEmpty();

    const auto noticeCard = [this](const Notice& notice) {
        return view<NoticeCard>(notice, *newIds_ && (*newIds_)->contains(notice.id)).key(notice.id);
    };
    const auto updatedLine = [&] {
        return caption(t.notices.updatedAt(DateTimeFormatter::format(*document.fetchedAt))).centered();
    };
    const Node refreshButton = iconButton(Icon::refresh, t.notices.refresh(), [this] {
                                   return refresh(&refreshing_, true);
                               }).spinning(refreshing_);

    return page(NestedAppBar(t.notices.pageTitle(), {refreshButton}),
                {when(notices.isEmpty(),
                      emptyBody(Icon::notificationsNone, unconfigured ? t.notices.notConfigured() : t.notices.empty())),
                 each(notices, noticeCard), when(!notices.isEmpty() && document.fetchedAt, updatedLine)})
        .onPull([this] { return refresh(&pulled_, false); }, pulled_);
}

void NoticesPage::markShownAsRead() {
    const QList<Notice> notices = read(noticeListProvider);
    const NoticeReadState seen = read(noticeReadProvider);
    if (notices.isEmpty() || !seen.loaded)
        return;
    if (!*newIds_) {
        QStringList unread;
        for (const Notice& notice : notices) {
            if (!seen.ids.contains(notice.id))
                unread.append(notice.id);
        }
        newIds_ = unread;
    }
    detach(notifier(noticeReadProvider).markRead(notices), "marking the notices read");
}

Task<> NoticesPage::refresh(State<bool>* busy, bool withProgressToast) {
    if (*busy)
        co_return;
    *busy = true;
    const OnExit done(this, [busy] { *busy = false; });
    co_await refreshNotices(scope(), texts(), withProgressToast);
}

} // namespace zz
