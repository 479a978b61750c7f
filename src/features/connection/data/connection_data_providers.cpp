#include "features/connection/data/connection_data_providers.h"

#include "core/state/ambient.h"
#include "singbox/service/singbox_service_provider.h"

namespace zz {

const Provider<std::shared_ptr<ConnectionPlatformSource>>
    connectionPlatformSourceProvider("connectionPlatformSource",
                                     [](Ref) { return std::make_shared<ConnectionPlatformSourceImpl>(); });

const Provider<std::shared_ptr<ConnectionRepository>> connectionRepositoryProvider("connectionRepository", [](Ref ref) {
    return std::make_shared<ConnectionRepositoryImpl>(ConnectionRepositoryImpl::Dependencies{
        .clock = *ref.read(clockProvider),
        .directories = ref.watch(appDirectoriesProvider).value(),
        .singboxService = ref.watch(singboxServiceProvider),
        .platformSource = ref.watch(connectionPlatformSourceProvider),
        .configOptionRepository = ref.watch(configOptionRepositoryProvider),
        .bundledRuleSetsService = [ref] { return ref.future(bundledRuleSetsServiceProvider); },
    });
});

} // namespace zz
