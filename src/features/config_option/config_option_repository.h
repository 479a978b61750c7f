/// Puts the stored options together into the document that the core receives.
#pragma once

#include "core/state/provider.h"
#include "features/config_option/model/config_option_failure.h"
#include "singbox/model/singbox_config_option.h"

namespace zz {

/// Follows every option that goes into it. Reading it before the preferences have loaded throws.
extern const Provider<SingboxConfigOption> singboxConfigOptions;

class ConfigOptionRepository {
public:
    using Outcome = std::expected<SingboxConfigOption, ConfigOptionFailure>;

    explicit ConfigOptionRepository(std::function<SingboxConfigOption()> readOptions)
        : readOptions_(std::move(readOptions)) {}

    /// The options as they are when the task is run.
    LazyTask<Outcome> getFullSingboxConfigOption() const;

private:
    std::function<SingboxConfigOption()> readOptions_;
};

/// Stays the same when an option changes.
extern const Provider<std::shared_ptr<ConfigOptionRepository>> configOptionRepositoryProvider;

} // namespace zz
