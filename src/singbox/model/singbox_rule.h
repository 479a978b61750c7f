/// One routing rule among the core's options.
#pragma once

#include "base/json.h"

namespace zz {

enum class RuleOutbound { proxy, bypass, block };
enum class RuleNetwork { tcpAndUdp, tcp, udp };

/// A text may list several values, joined by ",".
struct SingboxRule {
    std::optional<QString> ruleSetUrl;
    std::optional<QString> domains;
    std::optional<QString> ip;
    std::optional<QString> port;
    std::optional<QString> protocol;
    std::optional<QString> processName;
    std::optional<QString> processPath;
    bool invert = false;
    RuleNetwork network = RuleNetwork::tcpAndUdp;
    RuleOutbound outbound = RuleOutbound::proxy;

    Json toJson() const;

    bool operator==(const SingboxRule&) const = default;
};

} // namespace zz
