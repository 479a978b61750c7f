/// What the unread count needs of each message of a conversation, as the chat server lists them.
#pragma once

#include "base/json.h"

#include <QList>

namespace zz {

struct MessageMark {
    qint64 id = 0;
    bool fromOperator = false;

    bool operator==(const MessageMark&) const = default;
};

/// One mark per object of the list, in its order; other elements are skipped, and a missing id is 0. Throws
/// `helpdesk::FormatException` for a reply that is no list, or an id that is no number.
QList<MessageMark> marksOf(const Json& messages);

} // namespace zz
