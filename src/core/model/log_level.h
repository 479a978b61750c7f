/// The levels of the VPN core's log, from the least to the most severe.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zz {

enum class LogLevel { trace, debug, info, warn, error, fatal, panic };

/// The levels that the user can choose from.
inline constexpr std::array logLevelChoices{LogLevel::trace, LogLevel::debug, LogLevel::info, LogLevel::warn};

/// The name in lower case, such as "warn": the form in storage and in the core's options.
QString logLevelName(LogLevel level);
std::optional<LogLevel> logLevelByName(const QString& name);

} // namespace zz
