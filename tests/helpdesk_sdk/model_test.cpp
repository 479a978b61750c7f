#include "helpdesk_sdk/model/events.h"
#include "helpdesk_sdk/model/json_fields.h"

#include <gtest/gtest.h>

namespace zz::helpdesk {
namespace {

Json json(const char* text) {
    return parseJson(text).value();
}

ChatwootMessage messageWith(const char* key, const char* value) {
    Json message = json(R"({"id":1,"message_type":0,"conversation_id":2})");
    message[key] = json(value);
    return ChatwootMessage::fromJson(message);
}

TEST(ChatModel, ReadsNumbersAndIds) {
    EXPECT_EQ(ChatwootContact::fromJson(json(R"({"id":12.9})")), ChatwootContact{.id = 12});
    EXPECT_EQ(messageWith("id", R"(" 57 ")").id, 57);
    EXPECT_EQ(messageWith("message_type", R"("0x1")").messageType, 1);
    EXPECT_EQ(messageWith("conversation_id", R"("abc")").conversationId, 0);
}

TEST(ChatModel, RefusesWrongShapes) {
    for (const char* contact : {R"({"id":"12"})", R"({"id":1e300})", R"({"id":1,"name":5})", "{}", "[]"})
        EXPECT_THROW(ChatwootContact::fromJson(json(contact)), FormatException) << contact;
    for (const auto& [key, value] :
         {std::pair{"id", "null"}, {"id", "1.0"}, {"sender", R"("x")"}, {"attachments", "{}"}})
        EXPECT_THROW(messageWith(key, value), FormatException) << key << value;
    for (const char* conversation :
         {R"({"id":1,"inbox_id":1,"contact":{"id":1}})", R"({"id":1,"inbox_id":1,"messages":[]})"})
        EXPECT_THROW(ChatwootConversation::fromJson(json(conversation)), FormatException) << conversation;
    for (const char* event : {R"({"type":5})", R"({"message":[]})", R"({"message":{"data":3}})"})
        EXPECT_THROW(ChatwootEvent::fromJson(json(event)), FormatException) << event;
}

TEST(ChatModel, CreationTimeIsLocalTextInLatinDigits) {
    const QLocale before;
    QLocale::setDefault(QLocale("ar_EG"));
    const QByteArray seconds = QByteArray::number(QDateTime({2026, 3, 4}, {5, 6, 7}).toSecsSinceEpoch());
    EXPECT_EQ(messageWith("created_at", seconds.data()).createdAt, "2026-03-04 05:06:07.000");
    QLocale::setDefault(before);
    EXPECT_EQ(messageWith("created_at", R"("yesterday")").createdAt, "yesterday");
    EXPECT_EQ(messageWith("created_at", "null").createdAt, "null");
    EXPECT_EQ(messageWith("created_at", "9223372036854775807").createdAt, "9223372036854775807");
}

TEST(ChatModel, APayloadBecomesTheSameMessage) {
    const Json message =
        json(R"({"id":5,"content":"hi","message_type":1,"content_type":"text","content_attributes":{"a":[1]},
        "created_at":"then","conversation_id":2,"attachments":[{"data_url":"u"}],
        "sender":{"avatar_url":null,"id":9,"name":"Olivia","thumbnail":""}})");
    EXPECT_EQ(ChatwootEventMessageData::fromJson(message).getMessage().toJson(), message);
    EXPECT_THROW(ChatwootEventMessageData::fromJson(json(R"({"id":5})")).getMessage(), FormatException);
}

} // namespace
} // namespace zz::helpdesk
