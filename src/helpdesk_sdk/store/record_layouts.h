/// How records lie in a box: [type id, count, number, value, number, value, ...]. Type ids and field numbers are the
/// file format. Reading ignores a number that it does not know, and throws `FormatException` for a required field that
/// is absent, a value of the wrong kind or a record that ends early.
#pragma once

#include "helpdesk_sdk/model/records.h"

namespace zz::helpdesk {

template <class Record, int id> struct RecordAdapter {
    static constexpr int typeId = id;

    static Json write(const Record& record);
    static Record read(const Json& stored);
};

using ChatwootContactAdapter = RecordAdapter<ChatwootContact, 0>;
using ChatwootConversationAdapter = RecordAdapter<ChatwootConversation, 1>;
using ChatwootMessageAdapter = RecordAdapter<ChatwootMessage, 2>;
using ChatwootUserAdapter = RecordAdapter<ChatwootUser, 3>;
using ChatwootEventMessageUserAdapter = RecordAdapter<ChatwootEventMessageUser, 4>;

template <> Json ChatwootContactAdapter::write(const ChatwootContact& record);
template <> ChatwootContact ChatwootContactAdapter::read(const Json& stored);
template <> Json ChatwootConversationAdapter::write(const ChatwootConversation& record);
template <> ChatwootConversation ChatwootConversationAdapter::read(const Json& stored);
template <> Json ChatwootMessageAdapter::write(const ChatwootMessage& record);
template <> ChatwootMessage ChatwootMessageAdapter::read(const Json& stored);
template <> Json ChatwootUserAdapter::write(const ChatwootUser& record);
template <> ChatwootUser ChatwootUserAdapter::read(const Json& stored);
template <> Json ChatwootEventMessageUserAdapter::write(const ChatwootEventMessageUser& record);
template <> ChatwootEventMessageUser ChatwootEventMessageUserAdapter::read(const Json& stored);

} // namespace zz::helpdesk
