#include "core/appwrite/connect_stage.h"

#include "core/localization/translations.h"

#include <utility>

namespace zz {

const StateProvider<AppwriteStageStatuses> appwriteConnectStagesProvider("appwriteConnectStages", allStagesPending());
const StateProvider<bool> appwriteTlsFailureProvider("appwriteTlsFailure", false);
const StateProvider<bool> appwriteOfflineModeProvider("appwriteOfflineMode", false);
const StateProvider<std::optional<QString>> appwriteFailedEndpointProvider("appwriteFailedEndpoint", std::nullopt);

AppwriteStageStatuses allStagesPending() {
    AppwriteStageStatuses statuses;
    for (const AppwriteConnectStage stage : appwriteConnectStages)
        statuses[stage] = AppwriteStageStatus::pending;
    return statuses;
}

QString title(AppwriteConnectStage stage) {
    switch (stage) {
    case AppwriteConnectStage::ip:
        return bootT.bootstrap.stages.direct();
    case AppwriteConnectStage::cdn:
        return bootT.bootstrap.stages.backup();
    case AppwriteConnectStage::api:
        return bootT.bootstrap.stages.alternative();
    case AppwriteConnectStage::gateway:
        return bootT.bootstrap.stages.protected_();
    }
    std::unreachable();
}

QString nameOf(AppwriteStageStatus status) {
    constexpr std::array names{"pending", "running", "success", "failed", "skipped"};
    return names.at(std::size_t(status));
}

} // namespace zz
