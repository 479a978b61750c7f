#include "features/notice/notifier/notice_providers.h"

#include "core/localization/locale_preferences.h"
#include "core/state/ambient.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/notice/notifier/notice_read_notifier.h"

namespace zz {
namespace {

QList<Notice> visibleNotices(Ref ref) {
    QList<Notice> notices = ref.watch(noticeDocumentProvider).valueOr({}).notices;
    const QString language = languageCode(ref.watch(localePreferencesProvider));
    const QDateTime now = ref.read(clockProvider)->now();
    notices.removeIf([&](const Notice& notice) {
        return (notice.until && now > *notice.until) || (!notice.lang.isEmpty() && notice.lang != language) ||
               (!notice.platforms.isEmpty() && !notice.platforms.contains("windows"));
    });
    return notices;
}

QList<Notice> unreadNotices(const Ref& ref) {
    const NoticeReadState read = ref.watch(noticeReadProvider);
    QList<Notice> notices = read.loaded ? ref.watch(noticeListProvider) : QList<Notice>();
    notices.removeIf([&](const Notice& notice) { return read.ids.contains(notice.id); });
    return notices;
}

} // namespace

const Provider<QList<Notice>> noticeListProvider("noticeList", visibleNotices);

const Provider<int> noticeUnreadProvider("noticeUnread", [](Ref ref) { return int(unreadNotices(ref).size()); });

const Provider<bool> noticeHasImportantProvider("noticeHasImportant", [](Ref ref) {
    return std::ranges::count(unreadNotices(ref), NoticeLevel::important, &Notice::level) > 0;
});

} // namespace zz
