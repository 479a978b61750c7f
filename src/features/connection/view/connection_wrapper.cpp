#include "features/connection/view/connection_wrapper.h"

#include "core/localization/locale_preferences.h"
#include "core/localization/translations.h"
#include "core/notification/in_app_notification_controller.h"
#include "features/connection/notifier/config_option_notifier.h"
#include "features/connection/notifier/connection_notifier.h"

namespace zz {

ConnectionWrapper::ConnectionWrapper(const Scope& scope, QObject* parent) : QObject(parent) {
    scope.listen(this, connectionNotifierProvider, [](const AsyncValue<ConnectionStatus>&) {});
    scope.listen(this, configOptionNotifierProvider, [scope](const AsyncValue<bool>& changed) {
        if (!changed.isData() || !changed.value())
            return;
        const QString text = scope.read(translationsProvider).connection.reconnectMsg();
        scope.read(inAppNotificationControllerProvider)->showInfoToast(text);
        detach(scope.notifier(connectionNotifierProvider).applyChangesAndReconnect(), "applying changed options");
    });
}

} // namespace zz
