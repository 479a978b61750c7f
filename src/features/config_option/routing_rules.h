/// The routing rules that follow from the build settings and from the user's choices.
#pragma once

#include "core/state/scope.h"
#include "singbox/model/singbox_rule.h"

#include <QList>

namespace zz {

/// The first rule that matches decides, so the service's own hosts come first: no choice can cut the backend off.
QList<SingboxRule> watchRoutingRules(const Ref& ref);

/// Whether only the listed programs go through the VPN.
bool watchOnlyListedPrograms(const Ref& ref);

} // namespace zz
