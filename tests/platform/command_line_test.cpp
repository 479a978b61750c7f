#include "platform/command_line.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zz::platform {
namespace {

QStringList textsOf(std::span<char* const> options) {
    QStringList texts;
    for (const char* option : options)
        texts << option;
    return texts;
}

// Only Wine gets Qt's own font engine; on Windows itself text looks like the rest of the system.
TEST(CommandLine, NamesAFontEngineOnlyUnderWine) {
    EXPECT_EQ(textsOf(CommandLine::windowsOptions(false)), QStringList());
    EXPECT_EQ(textsOf(CommandLine::windowsOptions(true)), QStringList({"-platform", "windows:fontengine=freetype"}));
}

#ifndef _WIN32
TEST(CommandLine, GivesQtNoOptionsOnLinux) {
    EXPECT_FALSE(CommandLine::runsUnderWine());
    EXPECT_EQ(textsOf(CommandLine::toolkitOptions()), QStringList());
}
#endif

} // namespace
} // namespace zz::platform
