/// Reads the text of a notice document (docs/notices.md).
#pragma once

#include "features/notice/model/notice.h"

namespace zz {

/// The notices in document order. Never throws: what cannot be used is skipped, mostly with a warning.
QList<Notice> parseNoticeDocument(const QString& text);

} // namespace zz
