#include "singbox/model/singbox_stats.h"

#include "singbox/model/required_member.h"

namespace zz {

SingboxStats SingboxStats::fromJson(const Json& json) {
    return {
        .connectionsIn = requiredInteger(json, "connections-in"),
        .connectionsOut = requiredInteger(json, "connections-out"),
        .uplink = requiredInteger(json, "uplink"),
        .downlink = requiredInteger(json, "downlink"),
        .uplinkTotal = requiredInteger(json, "uplink-total"),
        .downlinkTotal = requiredInteger(json, "downlink-total"),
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
