/// The user's own routing: domains, addresses and subnets that always or never go through the VPN.
#pragma once

#include "core/preferences/preferences_notifier.h"

namespace zz {

struct VpnExceptions {
    /// What goes direct.
    static const PreferenceProvider<QStringList> items;
    /// What goes through the VPN.
    static const PreferenceProvider<QStringList> includeItems;
    static const PreferenceProvider<bool> enabled;
};

} // namespace zz
