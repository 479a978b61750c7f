#include "singbox/model/singbox_stats.h"

#include "singbox/model/required_member.h"

namespace zz {

SingboxStats SingboxStats::fromJson(const Json& json) {
    return {
        .connectionsIn = requiredCoreInteger(json, "connections-in"),
        .connectionsOut = requiredCoreInteger(json, "connections-out"),
        .uplink = requiredCoreInteger(json, "uplink"),
        .downlink = requiredCoreInteger(json, "downlink"),
        .uplinkTotal = requiredCoreInteger(json, "uplink-total"),
        .downlinkTotal = requiredCoreInteger(json, "downlink-total"),
    };
}

Json SingboxStats::toJson() const {
    return {{"connections-in", connectionsIn},
            {"connections-out", connectionsOut},
            {"uplink", uplink},
            {"downlink", downlink},
            {"uplink-total", uplinkTotal},
            {"downlink-total", downlinkTotal}};
}

} // namespace zz
