#include "platform/command_line.h"

namespace zz::platform {

QString CommandLine::firstArgument(int argc, char** argv) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
}

std::span<char* const> CommandLine::toolkitOptions() {
    return {};
}

bool CommandLine::runsUnderWine() {
    return false;
}

void CommandLine::prepareEnvironment() {}

} // namespace zz::platform
