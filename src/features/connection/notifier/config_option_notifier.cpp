#include "features/connection/notifier/config_option_notifier.h"

#include "features/connection/data/connection_data_providers.h"
#include "features/connection/notifier/connection_notifier.h"

namespace zz {

const Provider<AsyncValue<bool>> configOptionNotifierProvider("configOptionNotifier", [](Ref ref) {
    if (!ref.watch(serviceRunningProvider).valueOr(false))
        return AsyncValue<bool>::data(false);
    try {
        const SingboxConfigOption current = ref.watch(singboxConfigOptions);
        const auto repository = ref.watch(connectionRepositoryProvider);
        const auto& applied = repository->appliedConfigOption();
        return AsyncValue<bool>::data(applied && *applied != current);
    } catch (...) {
        return AsyncValue<bool>::failure(std::current_exception());
    }
});

} // namespace zz
