#include "singbox/model/singbox_rule.h"

#include "base/enum_names.h"

namespace zz {
namespace {

constexpr auto outboundKeys = enumNames<RuleOutbound>("proxy", "bypass", "block");
constexpr auto networkKeys = enumNames<RuleNetwork>("", "tcp", "udp");

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(*text) : Json();
}

} // namespace

Json SingboxRule::toJson() const {
    return {
        {"rule-set-url", textOrNull(ruleSetUrl)},
        {"domains", textOrNull(domains)},
        {"ip", textOrNull(ip)},
        {"port", textOrNull(port)},
        {"protocol", textOrNull(protocol)},
        {"process-name", textOrNull(processName)},
        {"process-path", textOrNull(processPath)},
        {"invert", invert},
        {"network", networkKeys.of(network)},
        {"outbound", outboundKeys.of(outbound)},
    };
}

} // namespace zz
