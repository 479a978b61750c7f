/// One report of the core's traffic.
#pragma once

#include "base/json.h"

namespace zz {

struct SingboxStats {
    qint64 connectionsIn = 0;
    qint64 connectionsOut = 0;
    /// Bytes a second.
    qint64 uplink = 0;
    qint64 downlink = 0;
    /// Bytes since the start.
    qint64 uplinkTotal = 0;
    qint64 downlinkTotal = 0;

    /// Throws `Error` unless every member holds an integer.
    static SingboxStats fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SingboxStats&) const = default;
};

} // namespace zz
