/// What the list of devices says about one session.
#pragma once

#include "backend_sdk/models.h"

#include <QDateTime>

namespace zz {

class Translations;

/// The number of devices that an account may use. It is only shown here; the backend enforces it.
inline constexpr int deviceLimit = 5;

enum class DeviceKind { android, apple, windows, other };

struct SessionDescription {
    DeviceKind kind = DeviceKind::other;
    QString title;
    /// The system and the application, where the title does not name them. May be empty.
    QString details;
    QString address;

    static SessionDescription of(const backend::Session& session, const Translations& t);
};

/// Empty when the session's time does not parse.
QString lastActivityText(const backend::Session& session, const QDateTime& now, const Translations& t);

} // namespace zz
