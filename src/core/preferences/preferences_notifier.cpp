#include "core/preferences/preferences_notifier.h"

namespace zz {

template class PreferencesNotifier<bool>;
template class PreferencesNotifier<int>;
template class PreferencesNotifier<QString>;
template class PreferencesNotifier<QStringList>;

} // namespace zz
