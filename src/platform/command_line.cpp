#include "platform/command_line.h"

namespace zz::platform {

std::span<char* const> CommandLine::windowsOptions(bool underWine) {
    if (!underWine)
        return {};
    static char platform[] = "-platform";
    static char fontEngine[] = "windows:fontengine=freetype";
    static char* const options[] = {platform, fontEngine};
    return options;
}

} // namespace zz::platform
