#include "features/notice/notifier/notice_read_notifier.h"

#include "core/preferences/preferences_provider.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

const QString readIdsKey = "notices_read_ids";
const QString seededKey = "notices_read_seeded";

constexpr qsizetype maxReadIds = 300;
constexpr std::chrono::seconds newsAge = std::chrono::days(7);

} // namespace

const NotifierProvider<NoticeReadNotifier> noticeReadProvider("noticeRead");

NoticeReadState NoticeReadNotifier::build(Ref) {
    restored_ = restore();
    detach(restored_, "restoring the read notices");
    return {};
}

Task<> NoticeReadNotifier::restore() {
    const auto preferences = co_await ref().future(sharedPreferencesProvider);
    setState({preferences->valueOr(readIdsKey, QStringList()), true});
}

Task<> NoticeReadNotifier::markRead(QList<Notice> notices) {
    co_await restored_;
    const QStringList ids = state().ids;
    if (!std::ranges::all_of(notices, [&](const Notice& notice) { return ids.contains(notice.id); }))
        co_await persistWith(notices);
}

Task<> NoticeReadNotifier::seed(QList<Notice> notices) {
    co_await restored_;
    const auto preferences = ref().read(sharedPreferencesProvider).value();
    if (preferences->valueOr(seededKey, false))
        co_return;
    const QDateTime threshold = ref().read(clockProvider)->now().addSecs(-newsAge.count());
    notices.removeIf([&](const Notice& notice) { return notice.date && *notice.date >= threshold; });
    detach(preferences->setBool(seededKey, true));
    co_await persistWith(notices);
}

Task<> NoticeReadNotifier::persistWith(QList<Notice> notices) {
    QStringList ids = state().ids;
    for (const Notice& notice : notices)
        ids.append(notice.id);
    ids.removeDuplicates();
    ids = ids.last(std::min(ids.size(), maxReadIds));
    setState({ids, true});
    co_await ref().read(sharedPreferencesProvider).value()->setStringList(readIdsKey, ids);
}

} // namespace zz
