/// Which notices the user has seen.
#pragma once

#include "core/state/notifier.h"
#include "features/notice/model/notice.h"

namespace zz {

struct NoticeReadState {
    /// Oldest first.
    QStringList ids;
    bool loaded = false;

    bool operator==(const NoticeReadState&) const = default;
};

class NoticeReadNotifier : public Notifier<NoticeReadState> {
public:
    NoticeReadState build(Ref ref) override;

    Task<> markRead(QList<Notice> notices);
    /// Once per installation, for the first document: a new user is not greeted by a badge of old news.
    Task<> seed(QList<Notice> notices);

private:
    Task<> restore();
    Task<> persistWith(QList<Notice> notices);

    /// What is marked before the stored ids are back would overwrite them.
    Task<> restored_ = completed();
};

extern const NotifierProvider<NoticeReadNotifier> noticeReadProvider;

} // namespace zz
