#include "platform/command_line.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <windows.h>

namespace zz::platform {
namespace {

// Wine keeps its own settings under this key; Windows has no such key.
bool hasWineSettings() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(CommandLine, TellsWineFromWindowsAndChoosesTheFontEngineByIt) {
    const bool underWine = hasWineSettings();
    EXPECT_EQ(CommandLine::runsUnderWine(), underWine);
    const auto options = CommandLine::toolkitOptions();
    const auto expected = CommandLine::windowsOptions(underWine);
    EXPECT_TRUE(std::equal(options.begin(), options.end(), expected.begin(), expected.end()));
}

} // namespace
} // namespace zz::platform
