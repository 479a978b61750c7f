#include "core/logger/shutdown_trace.h"
#include "support/environment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

QString file() {
    return homePath("quit.log");
}

/// The file with "T" for each time of day and "N" for each elapsed time.
QString trace() {
    return QString(readFile(file()))
        .replace(QRegularExpression(R"(\d\d:\d\d:\d\d\.(\d{3}){1,2})"), "T")
        .replace(QRegularExpression(R"(\+\d+ms)"), "+Nms");
}

TEST(ShutdownTrace, ARunThatDiesIsReportedByTheNext) {
    ShutdownTrace::init(homePath());
    EXPECT_FALSE(ShutdownTrace::previousRunCrashed());
    ShutdownTrace::start();
    ShutdownTrace::write("disconnect: готово");
    ShutdownTrace::init(homePath());
    EXPECT_TRUE(ShutdownTrace::previousRunCrashed());
    EXPECT_EQ(trace(), "T [-] --- запуск приложения ---\n"
                       "T [+Nms] quit: начало\n"
                       "T [+Nms] disconnect: готово\n"
                       "T [-] ! прошлая сессия оборвалась на: T [+Nms] disconnect: готово\n"
                       "T [-] --- запуск приложения ---\n");
}

TEST(ShutdownTrace, JudgesByTheLastLineThatIsNotBlank) {
    const std::tuple<QByteArray, bool, std::optional<QString>> cases[]{
        {" \n\r\n", false, std::nullopt},
        {"a\n x quit: завершаем процесс \r\n\t\n", false, " x quit: завершаем процесс "},
        {"quit: шаги выполнены, далее", false, "quit: шаги выполнены, далее"},
        {"bootstrap: окно закрыто до старта интерфейса\n", false, "bootstrap: окно закрыто до старта интерфейса"},
        {"quit: завершаем процесс\rlater\n", true, "later"},
    };
    for (const auto& [content, crashed, lastLine] : cases) {
        writeFile(file(), content);
        ShutdownTrace::init(homePath());
        EXPECT_EQ(ShutdownTrace::previousRunCrashed(), crashed) << content.constData();
        EXPECT_EQ(ShutdownTrace::previousLastLine(), lastLine);
    }
}

// A kill in the middle of a write is the very crash to report, so a line that it cut inside a letter still counts:
// the bytes that are not UTF-8 become U+FFFD instead of silencing the verdict.
TEST(ShutdownTrace, ALineTornInsideALetterStillReportsTheCrash) {
    const std::pair<QByteArray, QString> cases[]{
        {"quit: начало\ndisconnect: гот\xd0", "disconnect: гот\ufffd"},
        {"torn \xd0\nquit: начало\n", "quit: начало"},
    };
    for (const auto& [content, lastLine] : cases) {
        writeFile(file(), content);
        ShutdownTrace::init(homePath());
        EXPECT_TRUE(ShutdownTrace::previousRunCrashed()) << content.constData();
        EXPECT_EQ(ShutdownTrace::previousLastLine(), lastLine);
    }
}

// A link in its place would otherwise copy the last line of what it leads to, which the user may not read, into the
// trace and the log.
TEST(ShutdownTrace, ReadsNothingThroughALinkInItsPlace) {
    const QString elsewhere = homePath("elsewhere.txt");
    writeFile(elsewhere, "private line\n");
    plantLink(file(), elsewhere);
    ShutdownTrace::init(homePath());
    EXPECT_FALSE(ShutdownTrace::previousRunCrashed());
    EXPECT_EQ(ShutdownTrace::previousLastLine(), std::nullopt);
    ShutdownTrace::start();
    EXPECT_EQ(readFile(elsewhere), "private line\n");
    EXPECT_FALSE(readFile(file()).contains("private line"));
}

TEST(ShutdownTrace, EmptiesALongFileAfterJudgingIt) {
    for (const qsizetype size : {65'536, 65'537}) {
        writeFile(file(), QByteArray("last\n").rightJustified(size, '\n'));
        ShutdownTrace::init(homePath());
        EXPECT_EQ(ShutdownTrace::previousLastLine(), "last");
        EXPECT_EQ(trace().startsWith("T [-] ! "), size == 65'537);
    }
}

TEST(ShutdownTrace, SurvivesAFolderThatCannotBeWritten) {
    writeFile(homePath("plain"), "");
    ShutdownTrace::init(homePath("plain"));
    EXPECT_NO_THROW(ShutdownTrace::start());
    EXPECT_FALSE(ShutdownTrace::previousRunCrashed());
}

} // namespace
} // namespace zz::test
