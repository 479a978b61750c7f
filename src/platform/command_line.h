/// The program's command line, which a link from any web page can fill.
#pragma once

#include <QString>

#include <span>
#include <vector>

namespace zz::platform {

/// Prepares Qt. Make it first in `main`, as it sets what Qt reads from the environment, and give the application object
/// `toolkitArgc()` and `toolkitArgv()`: these hold only the program's name and `toolkitOptions()`. A link with a quote
/// in it turns into further arguments, and Qt has options that load code.
class CommandLine {
public:
    CommandLine(int argc, char** argv) : link_(firstArgument(argc, argv)) {
        prepareEnvironment();
        toolkitArgv_.push_back(argv[0]);
        for (char* option : toolkitOptions())
            toolkitArgv_.push_back(option);
        toolkitArgc_ = static_cast<int>(toolkitArgv_.size());
        toolkitArgv_.push_back(nullptr);
    }
    CommandLine(const CommandLine&) = delete;

    int& toolkitArgc() { return toolkitArgc_; }
    char** toolkitArgv() { return toolkitArgv_.data(); }

    /// The first argument; empty when there is none.
    const QString& link() const { return link_; }

    /// The options that the program always gives Qt on this system, the tests too.
    static std::span<char* const> toolkitOptions();

    /// The options for Windows: none, so that text is drawn by the system's own font engine, except under Wine, where
    /// that engine crashes as it loads a fallback font for Japanese, Chinese or the Indic scripts, and Qt's FreeType
    /// engine draws instead.
    static std::span<char* const> windowsOptions(bool underWine);

    /// Whether the program runs under Wine rather than on Windows itself; false on other systems.
    static bool runsUnderWine();

private:
    static QString firstArgument(int argc, char** argv);
    static void prepareEnvironment();

    int toolkitArgc_ = 0;
    std::vector<char*> toolkitArgv_;
    QString link_;
};

} // namespace zz::platform
