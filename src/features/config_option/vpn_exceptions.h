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

/// The form in which a typed entry is kept: a domain in lower-case ASCII (it stands for its subdomains too), an
/// address, or a subnet as its full address and prefix length. None for anything else, a web address included.
std::optional<QString> vpnExceptionEntry(const QString& typed);

} // namespace zz
