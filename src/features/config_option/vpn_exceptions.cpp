#include "features/config_option/vpn_exceptions.h"

namespace zz {

using List = PreferencesNotifier<QStringList>;

const PreferenceProvider<QStringList> VpnExceptions::items = List::create("vpn_exceptions_items", {});
const PreferenceProvider<QStringList> VpnExceptions::includeItems = List::create("vpn_exceptions_include_items", {});
const PreferenceProvider<bool> VpnExceptions::enabled =
    PreferencesNotifier<bool>::create("vpn_exceptions_enabled", true);

} // namespace zz
