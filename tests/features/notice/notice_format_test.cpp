#include "features/notice/data/notice_envelope.h"
#include "features/notice/data/notice_parser.h"
#include "features/notice/data/notice_sources.h"
#include "sandbox/notices/notice_host.h"
#include "support/core/log_recorder.h"

namespace zz::test {
namespace {

using testing::ElementsAre;

Notice parseOne(const QString& headers) {
    return parseNoticeDocument("id: a\ntitle: t\n" + headers).value(0);
}

TEST(NoticeParser, ReadsEveryKeyAcrossLineEndsAndCase) {
    const QList<Notice> notices = parseNoticeDocument(
        "\n# comment\r\nID: a\rTitle : old\ntitle: x: y\ndate: 2026-03-01 02:30:15.25 +03:00\nuntil: 20260302\n"
        "level: важно\nlang: RU\nicon: Gift\nplatform: Windows, ,linux\nlink: Site | https://example.com/a?b\n"
        "link: |http://example.org\nother: 1\n\n  # body\n\n   --\n  ---- \nid: b\ntitle: u\nNote: swallowed\nno "
        "colon");
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0], (Notice{.id = "a",
                                  .title = "x: y",
                                  .body = "# body\n\n   --",
                                  .date = QDateTime({2026, 2, 28}, {23, 30, 15, 250}, Qt::UTC),
                                  .level = NoticeLevel::important,
                                  .lang = "ru",
                                  .links = {{QUrl("https://example.com/a?b"), "Site"}, {QUrl("http://example.org")}},
                                  .until = QDateTime({2026, 3, 2}, {0, 0}),
                                  .icon = NoticeIcon::gift,
                                  .platforms = {"windows", "linux"}}));
    EXPECT_EQ(notices[1], (Notice{.id = "b", .title = "u", .body = "no colon"}));
    EXPECT_EQ(parseOne("seventeen_letters: x\nlevel: important").body, "seventeen_letters: x\nlevel: important");
    EXPECT_EQ(parseOne("level: Important").level, NoticeLevel::info);
}

TEST(NoticeParser, SkipsWhatItCannotUse) {
    const QString head = "id: a\ntitle: t\n";
    const struct {
        QString text;
        qsizetype notices;
        QString warning;
    } cases[] = {
        {"---\n# c\n---\nlink: https://example.com\n---\nplain\nid: a\ntitle: t\n---\nid: alone", 0},
        {"id: a\nlang: en", 0, "запись без title пропущена"},
        {"id:\ntitle: t", 0, "запись без id пропущена"},
        {head + "---\n" + head, 1, "повторный id a"},
        {head + "platform: amiga", 1, "неизвестная платформа «amiga»"},
        {head + "platform: ,\nlink:\ndate:\nicon:", 1},
        {head + "icon: Cat", 1, "неизвестный значок «cat»"},
        {head + "date: 2026-13-01", 1, "не разобрал дату «2026-13-01»"},
        {head + "until: 2026-1-1", 1, "не разобрал дату «2026-1-1»"},
        {head + "link: x | https://example.com/#", 1, "ссылка «https://example.com/#» отклонена"},
        {head + "link: file://host/c.exe", 1, "ссылка «file://host/c.exe» отклонена"},
        {head + "link: https:///path", 1, "ссылка «https:///path» отклонена"},
    };
    for (const auto& [text, notices, warning] : cases) {
        const LogRecorder log;
        EXPECT_EQ(parseNoticeDocument(text).size(), notices) << text.toStdString();
        EXPECT_EQ(log.messages(), warning.isEmpty() ? QStringList() : QStringList(noticeLogPrefix + warning));
    }
    EXPECT_EQ(parseOne("platform: ,").platforms, QSet<QString>{"-"});
}

TEST(NoticeParser, KeepsToItsLimits) {
    EXPECT_EQ(parseOne("title: " + QString(200, 'x')).title, QString(200, 'x'));
    EXPECT_EQ(parseOne("title: " + QString(201, 'x')).title, QString(199, 'x') + "…");
    EXPECT_EQ(parseOne("id: " + QString(118, 'x') + "😀😀").id, QString(118, 'x') + "\ufffd…");
    EXPECT_EQ(parseOne('\n' + QString(9000, 'x')).body.size(), 8000);
    EXPECT_EQ(parseOne(QString("link: https://example.com\n").repeated(6)).links.size(), 5);

    QString many;
    for (int i = 0; i < 201; ++i)
        many += QString("id: %1\ntitle: t\n---\n").arg(i);
    const LogRecorder log;
    EXPECT_EQ(parseNoticeDocument(many).size(), 200);
    EXPECT_THAT(log.messages(), ElementsAre(testing::Property(&QString::toStdString, testing::HasSubstr("200"))));
}

QString openedOrReason(const QByteArray& downloaded, const NoticeKeys& keys) {
    try {
        return NoticeEnvelope::open(downloaded, keys);
    } catch (const NoticeEnvelopeException& refusal) {
        return refusal.message().section(':', 0, 0);
    }
}

TEST(NoticeEnvelope, AcceptsOnlyWhatItsKeysAllow) {
    const sandbox::NoticePublisher publisher;
    const NoticeKeys none;
    const NoticeKeys both = NoticeKeys::parse(publisher.aesKeyText() + "\r\n", ' ' + publisher.publicKeyText());
    const NoticeKeys aesOnly = NoticeKeys::parse(publisher.aesKeyText(), {});
    const NoticeKeys shortAes = NoticeKeys::parse(QByteArray(31, 'k').toBase64(), {});
    const NoticeKeys longAes = NoticeKeys::parse(QByteArray(33, 'k').toBase64(), {});
    const NoticeKeys junkAes = NoticeKeys::parse("no base64 at all", {});
    const QByteArray text = "id: a\r\ntitle: Привет \n";
    const QByteArray signedText = publisher.sign(text);
    const QByteArray envelope = publisher.encrypt(signedText);
    QByteArray altered = QByteArray::fromBase64(envelope.sliced(4));
    altered[20] = char(altered[20] ^ 1);

    const struct {
        QByteArray downloaded;
        const NoticeKeys& keys;
        QString expected;
    } cases[] = {
        {text, none, text},
        {"sig: AAAA\n" + text, none, text},
        {envelope, shortAes, "файл зашифрован, а ключа в сборке нет"},
        {envelope, longAes, "файл зашифрован, а ключа в сборке нет"},
        {envelope, junkAes, "файл зашифрован, а ключа в сборке нет"},
        {envelope, aesOnly, text},
        {publisher.encrypt(""), aesOnly, ""},
        {"qzn1" + envelope.sliced(4), aesOnly, "qzn1" + envelope.sliced(4)},
        {signedText, both, text},
        {"\n " + QByteArray(signedText).replace("=\n", "= \r\n\n \n"), both, text},
        {"\n" + QByteArray(envelope).insert(30, "\r\n  "), both, text},
        {text, both, "документ без подписи"},
        {publisher.encrypt(text), both, "документ без подписи"},
        {"SIG" + signedText.sliced(3), both, "документ без подписи"},
        {"sig: A\n" + text, both, "документ без подписи"},
        {"sig: " + QByteArray(63, 'x').toBase64() + '\n' + text, both, "подпись не той длины"},
        {signedText.trimmed(), both, "подпись не сошлась"},
        {sandbox::NoticePublisher().sign(text), both, "подпись не сошлась"},
        {"QZN1" + altered.toBase64(), both, "конверт не расшифровался"},
        {"QZN1" + QByteArray(27, 'x').toBase64(), both, "конверт короче минимального"},
        {"QZN1 !", both, "конверт не в base64"},
    };
    for (const auto& [downloaded, keys, expected] : cases)
        EXPECT_EQ(openedOrReason(downloaded, keys), expected) << downloaded.toStdString();
}

TEST(NoticeSources, ShareLinksBecomeDownloadAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {" https://DRIVE.test/file/d/ID1/view?usp=x ", "https://drive.test/uc?export=download&id=ID1"},
        {"https://drive.test/open?id=a%26b", "https://drive.test/uc?export=download&id=a%26b"},
        {"https://drive.test/folders", "https://drive.test/folders"},
        {"https://drive.test/file/d/ID1#x", "https://drive.test/file/d/ID1#x"},
        {"https://docs.test/document/d/ID2/edit", "https://docs.test/document/d/ID2/export?format=txt"},
        {"https://docs.test/document/d/e/ID/pub", "https://docs.test/document/d/e/ID/pub"},
        {"https://www.dropbox.com/s/n.txt?rlkey=k&dl=0", "https://www.dropbox.com/s/n.txt?rlkey=k&dl=1"},
        {"https://www.dropbox.com/s/n.txt", "https://www.dropbox.com/s/n.txt?dl=1"},
        {"https://www.dropbox.com/s/n.txt?dl&a=%2B%20b;c&st=x+y&dl=0",
         "https://www.dropbox.com/s/n.txt?dl=1&a=%2B%20b;c&st=x+y"},
        {"https://www.dropbox.com/s/n.txt?rlkey=%3D%26&&e=", "https://www.dropbox.com/s/n.txt?rlkey=%3D%26&&e=&dl=1"},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(noticeDirectUri(link, loopbackSettings().notices).toString(QUrl::FullyEncoded), expected);
    EXPECT_THAT(noticeSourceOrder({"a", "b"}, {"c", "a"}), ElementsAre("a", "b", "c"));
}

} // namespace
} // namespace zz::test
