/// The notices as the page and the badge see them.
#pragma once

#include "core/state/provider.h"
#include "features/notice/model/notice.h"

namespace zz {

/// Those that have not expired and are for this language and for Windows, in document order.
extern const Provider<QList<Notice>> noticeListProvider;

/// How many of them are unread. The first watch starts the polling.
extern const Provider<int> noticeUnreadProvider;

/// Whether an unread one is important.
extern const Provider<bool> noticeHasImportantProvider;

} // namespace zz
