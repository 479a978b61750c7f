#include "core/model/log_level.h"

#include "base/enum_names.h"

namespace zz {
namespace {

constexpr auto names = enumNames<LogLevel>("trace", "debug", "info", "warn", "error", "fatal", "panic");

} // namespace

QString logLevelName(LogLevel level) {
    return names.of(level);
}

std::optional<LogLevel> logLevelByName(const QString& name) {
    return names.find(name);
}

} // namespace zz
