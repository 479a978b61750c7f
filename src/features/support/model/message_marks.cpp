#include "features/support/model/message_marks.h"

#include "helpdesk_sdk/model/json_fields.h"
#include "helpdesk_sdk/model/records.h"

namespace zz {

QList<MessageMark> marksOf(const Json& messages) {
    if (!messages.is_null() && !messages.is_array())
        throw helpdesk::FormatException("expected a list");
    QList<MessageMark> marks;
    for (const Json& message : messages) {
        if (message.is_object()) {
            marks.append({helpdesk::JsonFields(message).number("id").value_or(0),
                          asInteger(member(message, "message_type")) == helpdesk::operatorMessageType});
        }
    }
    return marks;
}

} // namespace zz
