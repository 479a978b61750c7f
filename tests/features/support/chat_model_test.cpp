#include "features/support/model/chat_timeline.h"

#include <gmock/gmock.h>

namespace zz {
namespace {

using Kind = ChatMessage::Kind;
using Status = ChatMessage::Status;
using testing::ElementsAre;

helpdesk::ChatwootMessage operatorSays(const QByteArray& attachments, const QString& content = {}) {
    return {.id = 7,
            .content = content,
            .messageType = helpdesk::operatorMessageType,
            .createdAt = "2026-01-15 12:00:00.000",
            .attachments = *parseJson(attachments),
            .sender = helpdesk::ChatwootEventMessageUser{.id = 900, .name = "Olivia"}};
}

TEST(ChatMessage, OnlyTheFirstAttachmentShowsAndNothingFromTheServerIsLocal) {
    struct Case {
        QByteArray attachments;
        QString content;
        Kind kind;
        QString text;
        QString fileName;
    };
    const QList<Case> cases{
        {R"([{"data_url":"https://h.test/f/photo%20one.png","file_type":"image","file_size":12},{"data_url":"x"}])",
         " ", Kind::image, "", "photo one.png"},
        {R"([{"data_url":"https://h.test/f/guide.pdf","file_type":"file"}])", "", Kind::file, "", "guide.pdf"},
        {R"([{"data_url":"https://h.test","file_type":"file"}])", "", Kind::file, "", "attachment"},
        {R"([{"data_url":"https://h.test/f/guide.pdf","file_type":"file"}])", " Read this ", Kind::text,
         "Read this\n📎 https://h.test/f/guide.pdf", ""},
        {R"([{"data_url":"file:///home/ann/.ssh/id_ed25519","file_type":"file"}])", "", Kind::file, "", "id_ed25519"},
        {R"([{"data_url":"C:/Users/ann/secret.png","file_type":"image"}])", "", Kind::image, "", "secret.png"},
        {R"(["https://h.test/f/guide.pdf",{"data_url":"https://h.test/f/guide.pdf"}])", "Hi", Kind::text, "Hi", ""},
        {R"([{"data_url":""}])", "Hi", Kind::text, "Hi", ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.attachments.toStdString());
        const ChatMessage shown = chatMessageOf(operatorSays(each.attachments, each.content));
        EXPECT_EQ(shown.kind, each.kind);
        EXPECT_EQ(shown.text, each.text);
        EXPECT_EQ(shown.fileName, each.fileName);
        EXPECT_FALSE(shown.isLocal);
        EXPECT_EQ(shown.id, "7");
        EXPECT_EQ(shown.status, Status::seen);
    }
}

/// The store writes local times of a fixed form; the server may send any other, and what does not parse has no time.
TEST(ChatMessage, ReadsTheStoredTimeAndAnyOtherFormThatParses) {
    const auto local = [](int hour, int millisecond) {
        return QDateTime(QDate(2026, 1, 15), QTime(hour, 5, 9, millisecond)).toMSecsSinceEpoch();
    };
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {"2026-01-15 12:05:09.000", local(12, 0)},
        {"2026-01-15 23:05:09.250", local(23, 250)},
        {"2026-01-15T12:05:09", local(12, 0)},
        {"2026-01-15T12:05:09Z", QDateTime(QDate(2026, 1, 15), QTime(12, 5, 9), Qt::UTC).toMSecsSinceEpoch()},
        {"2026-02-30 12:05:09.000", std::nullopt},
        {"2026-01-15 12:05:0x.000", std::nullopt},
        {"2026-01-15 12:05:09,000", local(12, 0)},
        {"1768478709", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [text, time] : cases) {
        helpdesk::ChatwootMessage message = operatorSays("[]");
        message.createdAt = text;
        EXPECT_EQ(chatMessageOf(message).createdAt, time) << text.toStdString();
    }
}

TEST(ChatMessage, TheOperatorShowsWithAPictureThatExistsAndTheUserAsThemselves) {
    helpdesk::ChatwootMessage message = operatorSays("null", "Hi");
    message.sender->avatarUrl = "https://www.gravatar.test/avatar/1?d=404";
    message.sender->thumbnail = "https://h.test/olivia.png";
    const ChatAuthor olivia = chatMessageOf(message).author;
    EXPECT_EQ(olivia.id, "900");
    EXPECT_EQ(olivia.firstName, "Olivia");
    EXPECT_EQ(olivia.imageUrl, "") << "an address that answers 404 for whoever has no picture";
    message.sender->avatarUrl.reset();
    EXPECT_EQ(chatMessageOf(message).author.imageUrl, "https://h.test/olivia.png");

    message.sender.reset();
    EXPECT_FALSE(chatMessageOf(message).author.isOwn());
    EXPECT_NE(chatMessageOf(message).author.id, chatMessageOf(message).author.id);
    message.messageType = 0;
    EXPECT_TRUE(chatMessageOf(message).author.isOwn());
}

/// A name without a point is tested as a whole.
TEST(ChatMessage, APickedFileIsAPictureByItsExtensionInAnyCase) {
    for (const auto& [path, kind] : {std::pair("/home/ann/photo.JPG", Kind::image),
                                     {"/tmp/scan.heic", Kind::image},
                                     {"/home/ann/report.pdf", Kind::file},
                                     {"/home/ann/README", Kind::file},
                                     {"/home/ann/png", Kind::image},
                                     {"/home/ann/backup.png.gz", Kind::file}}) {
        const ChatMessage message = outgoingFile(path, 5, 1000);
        EXPECT_EQ(message.kind, kind) << path;
        EXPECT_TRUE(message.isLocal);
        EXPECT_EQ(message.uri, path);
        EXPECT_EQ(message.status, Status::sending);
    }
}

TEST(ChatMessage, OnlyAWebAddressWithAHostIsFollowed) {
    for (const auto& [text, followed] : {std::pair("https://h.test/a.png", true),
                                         {"HTTP://H.test/a", true},
                                         {"http:///a.png", false},
                                         {"file:///etc/passwd", false},
                                         {"C:\\Users\\ann\\a.png", false},
                                         {"/home/ann/a.png", false},
                                         {"javascript:alert(1)", false},
                                         {"ftp://h.test/a", false},
                                         {"", false}}) {
        EXPECT_EQ(webUrl(text).has_value(), followed) << text;
    }
}

/// How a send looks by each road that news of it takes.
struct Sent {
    ChatMessage outgoing = outgoingText("hello", 1000);

    /// The server's reply to the send.
    ChatMessage reply() const { return fromServer(outgoing.id, Status::delivered); }
    /// The cable's echo, with the echo id or, from an older server, without.
    ChatMessage echo() const { return fromServer(outgoing.id, Status::seen); }
    ChatMessage bareEcho() const { return fromServer("41", Status::seen); }
    /// The server's list, which knows no echo ids.
    ChatMessage listed() const { return fromServer("41", Status::seen); }

private:
    ChatMessage fromServer(const QString& id, Status status) const {
        ChatMessage message = outgoing;
        message.id = id;
        message.serverId = 41;
        message.status = status;
        message.isLocal = false;
        return message;
    }
};

TEST(ChatTimeline, ASentMessageShowsOnceAndEndsSeenWhicheverNewsComesFirst) {
    enum News { reply, echo, bareEcho, failure };
    const QList<QList<News>> orders{{reply, echo},     {echo, reply},          {bareEcho, reply},
                                    {reply, bareEcho}, {echo, failure, reply}, {reply, failure, echo}};
    for (const QList<News>& order : orders) {
        const Sent sent;
        ChatTimeline timeline;
        timeline.add(sent.outgoing);
        for (const News news : order) {
            if (news == failure)
                timeline.setStatus(sent.outgoing.id, Status::error);
            else
                timeline.add(news == reply ? sent.reply() : news == echo ? sent.echo() : sent.bareEcho());
        }
        SCOPED_TRACE(testing::PrintToString(order));
        ASSERT_EQ(timeline.messages().size(), 1);
        EXPECT_EQ(timeline.messages()[0].status, Status::seen);
        EXPECT_EQ(timeline.messages()[0].serverId, 41);
    }
}

TEST(ChatTimeline, OnlyWhatTheServerHasNotAcceptedCanFail) {
    const Sent sent;
    ChatTimeline timeline;
    timeline.add(sent.outgoing);
    timeline.setStatus(sent.outgoing.id, Status::error);
    EXPECT_EQ(timeline.messages()[0].status, Status::error);
    timeline.setStatus(sent.outgoing.id, Status::sending);
    timeline.add(sent.reply());
    timeline.setStatus(sent.outgoing.id, Status::error);
    EXPECT_EQ(timeline.messages()[0].status, Status::delivered);
    timeline.setStatus("unknown", Status::error);
    EXPECT_EQ(timeline.messages().size(), 1);
}

TEST(ChatTimeline, TheServersListReplacesWhatIsShownAndKeepsWhatItLacks) {
    const Sent sent;
    ChatTimeline timeline;
    timeline.add(sent.reply());
    ChatMessage pending = outgoingText("still on its way", 5000);
    timeline.add(pending);
    ChatMessage older = chatMessageOf(operatorSays("null", "Welcome"));
    older.id = "40";
    older.serverId = 40;
    older.createdAt = 500;
    ChatMessage edited = sent.listed();
    edited.text = "hello, edited";
    timeline.merge({older, edited}, 9000);

    QStringList texts;
    for (const ChatMessage& message : timeline.messages())
        texts << message.text;
    EXPECT_THAT(texts, ElementsAre("still on its way", "hello, edited", "Welcome"));

    timeline.update(chatMessageOf(operatorSays("null", "never shown")));
    EXPECT_EQ(timeline.messages().size(), 3) << "an update of a message that is not shown";
}

} // namespace
} // namespace zz
