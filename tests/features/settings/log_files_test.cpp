#include "core/logger/log_path_resolver.h"
#include "features/log/data/log_parser.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QDir>
#include <QFileInfo>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

const QDateTime mayFirst(QDate(2024, 5, 1), QTime(10, 0));

TEST(LogParser, ReadsTheTimeOnlyInItsPlaceAndTheLevelOnlyAtTheStart) {
    struct Case {
        const char* what;
        QString line;
        LogEntity entry;
    };
    const std::vector<Case> cases{
        {"the core's own line",
         "+0300 2024-05-01 10:00:00 WARN dns: timeout",
         {LogLevel::warn, mayFirst, "dns: timeout"}},
        {"a T between date and time", "+0300 2024-05-01T10:00:00 DEBUG x", {LogLevel::debug, mayFirst, "x"}},
        {"25 characters have no time",
         "+0300 2024-05-01 10:00:00",
         {std::nullopt, std::nullopt, "+0300 2024-05-01 10:00:00"}},
        {"25 characters, and a level word",
         "ERROR 2024-05-01 10:00:00",
         {LogLevel::error, std::nullopt, "2024-05-01 10:00:00"}},
        {"no date in its place",
         "+0300 2024-13-01 10:00:00 WARN x",
         {std::nullopt, std::nullopt, "+0300 2024-13-01 10:00:00 WARN x"}},
        {"a level word at the very start",
         "WARN 2024-05-01 10:00:00 later",
         {LogLevel::warn, std::nullopt, "2024-05-01 10:00:00 later"}},
        {"colour codes",
         "\x1b[36m+0300 2024-05-01 10:00:00\x1b[0m \x1b[33mERROR\x1b[0m \x1b[1;31mboom\x1b[0m",
         {LogLevel::error, mayFirst, "boom"}},
        {"a lower-case level", "+0300 2024-05-01 10:00:00 info started", {std::nullopt, mayFirst, "info started"}},
        {"WARNING", "+0300 2024-05-01 10:00:00 WARNING: low", {LogLevel::warn, mayFirst, "ING: low"}},
        {"only time and level", "+0300 2024-05-01 10:00:00 PANIC  ", {LogLevel::panic, mayFirst, ""}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const LogEntity parsed = LogParser::parseSingbox(each.line);
        EXPECT_EQ(parsed.level, each.entry.level);
        EXPECT_EQ(parsed.time, each.entry.time);
        EXPECT_EQ(parsed.message, each.entry.message);
    }
}

TEST(LogRotation, MovesAFileOfAtLeastTheGivenSizeOverTheLastOne) {
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        qint64 minBytes;
        bool moved;
    };
    const QByteArray hundred(100, 'x');
    const std::vector<Case> cases{
        {"a missing file", std::nullopt, 1, false},    {"an empty file", "", 1, false},
        {"below the size", hundred, 8'388'608, false}, {"exactly the size", hundred, 100, true},
        {"any content at the default", "x", 1, true},
    };
    const QString file = homePath("box.log");
    const QString previous = homePath("box.prev.log");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        QFile::remove(file);
        writeFile(previous, "older");
        if (each.file)
            writeFile(file, *each.file);
        LogPathResolver::rotate(file, previous, each.minBytes);
        EXPECT_EQ(readFile(previous), each.moved ? *each.file : "older");
        EXPECT_EQ(QFileInfo::exists(file), each.file && !each.moved);
    }
}

TEST(LogRotation, APreviousFileThatCannotGoKeepsTheFileWhereItIs) {
    const QString file = homePath("box.log");
    const QString previous = homePath("box.prev.log");
    writeFile(file, "current");
    // A folder with something in it is not replaced.
    writeFile(previous + "/held", "");
    LogPathResolver::rotate(file, previous);
    EXPECT_EQ(readFile(file), "current");
    EXPECT_TRUE(QFileInfo(previous + "/held").isFile());
}

} // namespace
} // namespace zz::test
