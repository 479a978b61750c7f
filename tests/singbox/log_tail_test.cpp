#include "fixture.h"
#include "singbox/service/log_tail.h"

#include <QDateTime>
#include <QFile>

namespace zz::test {
namespace {

using testing::ElementsAre;

struct CoreLog : BridgeTest {
    void append(const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }

    QString path = homePath("box.log");
};

QByteArray numberedLines(int first, int last) {
    QByteArray text;
    for (int number = first; number <= last; ++number)
        text += QByteArray::number(number) + '\n';
    return text;
}

TEST_F(CoreLog, KeepsTheLastLinesThroughGrowthClearingAndRotation) {
    append(numberedLines(1, 1000));
    const Heard log(service->watchLogs(path));
    const Heard other(service->watchLogs(path));
    const auto waitForLine = [&](const QString& line) {
        waitUntil([&] { return log.values.back().contains(line) && other.values.back().contains(line); });
    };
    ASSERT_EQ(log.values.size(), 1u);
    EXPECT_EQ(log.values.back().join('\n') + '\n', numberedLines(701, 1000));

    append(numberedLines(1001, 1010));
    waitForLine("1010");
    EXPECT_EQ(log.values.back().join('\n') + '\n', numberedLines(711, 1010));

    EXPECT_TRUE(await(service->clearLogs()()));
    append("after clearing\n");
    waitForLine("after clearing");

    ASSERT_TRUE(QFile::rename(path, homePath("box.prev.log")));
    settle();
    append("new file\n");
    waitForLine("new file");
    append("still followed\n");
    waitForLine("still followed");
    EXPECT_THAT(log.values.back(), ElementsAre("after clearing", "new file", "still followed"));
    EXPECT_FALSE(log.done);
}

TEST_F(CoreLog, ANewEmptyFileOrAClearedBufferIsShownEmpty) {
    append("old\n");
    const Heard log(service->watchLogs(path));
    ASSERT_TRUE(QFile::rename(path, homePath("box.prev.log")));
    append("");
    const Heard fresh(service->watchLogs(path));
    EXPECT_THAT(fresh.values, ElementsAre(QStringList())) << "the rotated file's lines are not shown";

    // A change that writes nothing still shows the buffer, which clearing emptied.
    append("new\n");
    waitUntil([&] { return !fresh.values.back().isEmpty(); });
    EXPECT_TRUE(await(service->clearLogs()()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    waitUntil([&] { return fresh.values.back().isEmpty(); });
    EXPECT_FALSE(fresh.done);
}

TEST_F(CoreLog, ReadsWhateverPiecesTheWriterLeaves) {
    const std::pair<QByteArrayList, QStringList> cases[] = {
        {{"a\r\nb\rc\n\nd"}, {"a", "b", "c", "", "d"}},
        {{"half", " a line\n"}, {"half", " a line"}},
        {{"a\r", "\nb\n"}, {"a", "b"}},
        {{"a\n\xf0", "\x9f\x94", "\x92\n"}, {"a", "🔒"}},
    };
    for (const auto& [pieces, expected] : cases) {
        QFile::remove(path);
        LogTail tail;
        for (const QByteArray& piece : pieces) {
            append(piece);
            tail.read(path);
        }
        EXPECT_EQ(tail.lines(), expected);
    }
}

TEST_F(CoreLog, ALongUnreadStretchGivesTheSameLastLinesAsAWholeRead) {
    // Short lines, and lines so long that only a stretch of megabytes holds enough of them.
    for (const auto [count, length] : {std::pair{5000, 40}, std::pair{600, 3'550}}) {
        QFile::remove(path);
        QStringList expected;
        QByteArray text;
        for (int number = 1; number <= count; ++number) {
            const QByteArray line = QByteArray(length + number % 7, 'x') + QByteArray::number(number);
            text += line + (number == count ? "\r" : number % 3 ? "\n" : "\r\n");
            if (number > count - int(LogTail::maxLines))
                expected << QString::fromLatin1(line);
        }
        append(text);
        LogTail tail;
        tail.read(path);
        EXPECT_EQ(tail.lines(), expected) << length;

        // The other half of the last line break.
        append("\nnext\n");
        tail.read(path);
        EXPECT_EQ(tail.lines().mid(tail.lines().size() - 2), (QStringList{expected.last(), "next"}));
    }
}

TEST_F(CoreLog, AShorterFileIsReadFromItsBeginning) {
    LogTail tail;
    writeFile(path, "a long first line\n");
    tail.read(path);
    writeFile(path, "short\n");
    tail.read(path);
    EXPECT_THAT(tail.lines(), ElementsAre("a long first line", "short"));
}

TEST_F(CoreLog, AFileReplacedByALongerOneIsReadFromItsBeginning) {
    const auto rename = [&] { ASSERT_TRUE(QFile::rename(path, homePath("box.prev.log"))); };
    // The old file's length falls inside the fifth character of the Cyrillic line, whose bytes are no text alone.
    const std::tuple<const char*, std::function<void()>, QString> cases[] = {
        {"renamed and replaced", rename, "a longer new line"},
        {"renamed and replaced", rename, "новый файл"},
        {"written anew in place", [] {}, "новый файл"},
    };
    for (const auto& [how, moveAside, newLine] : cases) {
        QFile::remove(path);
        QFile::remove(homePath("box.prev.log"));
        append("old line\n");
        const Heard log(followLog(std::make_shared<LogTail>(), path, *container.read(clockProvider)));
        moveAside();
        writeFile(path, newLine.toUtf8() + '\n');
        waitUntil([&] { return log.done || log.values.back().size() == 2; });
        EXPECT_THAT(log.values.back(), ElementsAre("old line", newLine)) << how;
        EXPECT_FALSE(log.done) << how << ": " << log.errors.join(", ").toStdString();
    }
}

TEST_F(CoreLog, AMissingFileOrInvalidBytesEndTheStream) {
    const Heard missing(service->watchLogs(path));
    EXPECT_TRUE(missing.done && missing.errors.size() == 1);

    append("");
    const Heard log(service->watchLogs(path));
    append("\xff\n");
    waitUntil([&] { return log.done; });
    EXPECT_THAT(log.values, ElementsAre(QStringList()));
    EXPECT_EQ(log.errors.size(), 1);

    // A log so long that its first read begins after a line break, where a byte of no character stands.
    QFile::remove(path);
    QByteArray stray;
    for (int number = 0; number < 8000; ++number)
        stray += "\x80 line " + QByteArray::number(number) + '\n';
    append(stray);
    const Heard longLog(service->watchLogs(path));
    waitUntil([&] { return longLog.done; });
    EXPECT_EQ(longLog.errors.size(), 1);
}

} // namespace
} // namespace zz::test
