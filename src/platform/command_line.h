/// The program's command line, which a link from any web page can fill.
#pragma once

#include <QString>

#include <array>

namespace zz::platform {

/// Make it first in `main`, and give the application object `toolkitArgc()` and `toolkitArgv()`: these hold only the
/// program's name. A link with a quote in it turns into further arguments, and Qt has options that load code.
class CommandLine {
public:
    CommandLine(int argc, char** argv) : toolkitArgv_{argv[0], nullptr}, link_(firstArgument(argc, argv)) {}
    CommandLine(const CommandLine&) = delete;

    int& toolkitArgc() { return toolkitArgc_; }
    char** toolkitArgv() { return toolkitArgv_.data(); }

    /// The first argument; empty when there is none.
    const QString& link() const { return link_; }

private:
    static QString firstArgument(int argc, char** argv);

    int toolkitArgc_ = 1;
    std::array<char*, 2> toolkitArgv_;
    QString link_;
};

} // namespace zz::platform
