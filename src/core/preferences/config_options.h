/// The stored options of the VPN core.
#pragma once

#include "core/model/region.h"
#include "core/preferences/preferences_notifier.h"

namespace zz {

struct ConfigOptions {
    static const PreferenceProvider<Region, QString> region;
    /// Its default follows the region.
    static const PreferenceProvider<QString> directDnsAddress;
    /// The core's local proxy port.
    static const PreferenceProvider<int> mixedPort;
};

/// Stores the region and then puts the direct DNS address back to that region's default; also for the current region.
Task<> chooseRegion(Scope scope, Region region);

} // namespace zz
