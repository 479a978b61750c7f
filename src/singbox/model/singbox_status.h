/// The core's run state, as it posts it.
#pragma once

#include "base/json.h"

namespace zz {

/// Why the core stopped.
enum class SingboxAlert {
    requestVPNPermission,
    requestNotificationPermission,
    emptyConfiguration,
    startCommandServer,
    createService,
    startService,
    unexpectedError,
};

/// For logs, such as "SingboxAlert.startService".
QString toString(SingboxAlert alert);

struct SingboxStatus {
    enum class Kind { stopped, starting, started, stopping };

    Kind kind = Kind::stopped;
    /// These two only when stopped.
    std::optional<SingboxAlert> alert;
    std::optional<QString> message;

    static SingboxStatus stopped(std::optional<SingboxAlert> alert = {}, std::optional<QString> message = {}) {
        return {Kind::stopped, alert, std::move(message)};
    }
    static SingboxStatus starting() { return {Kind::starting}; }
    static SingboxStatus started() { return {Kind::started}; }
    static SingboxStatus stopping() { return {Kind::stopping}; }

    /// Throws `Error` for a message that names no status.
    static SingboxStatus fromEvent(const Json& event);

    QString toString() const;

    bool operator==(const SingboxStatus&) const = default;
};

} // namespace zz
