#include "features/support/notifier/chat_environment.h"

#include "core/device/windows_dpapi.h"
#include "core/logger/logger.h"
#include "core/settings/settings.h"
#include "core/state/ambient.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"

namespace zz {

const Provider<helpdesk::ChatEnvironment> chatEnvironmentProvider("chatEnvironment", [](Ref ref) {
    const Logger logger("helpdesk");
    const helpdesk::Diagnostics diagnostics{
        .note = [logger](const QString& line) { logger.debug(line); },
        .failure = [logger](const QString& what, const ErrorPtr& error) { logger.warning(what, error); }};
    const auto settings = ref.read(settingsProvider).support;
    return helpdesk::ChatEnvironment{.server = {*ref.read(clockProvider), settings.chatBaseUrl, settings.chatInbox},
                                     .store = std::make_shared<helpdesk::BoxStore>(
                                         SupportChatStorage::location(),
                                         helpdesk::BoxProtection{WindowsDpapi::protect, WindowsDpapi::unprotect},
                                         diagnostics),
                                     .diagnostics = diagnostics};
});

} // namespace zz
