#include "core/preferences/preferences_provider.h"

#include "core/logger/logger.h"
#include "platform/files.h"

namespace zz {
namespace {

Task<std::shared_ptr<PreferencesStore>> openStore(Ref) {
    const Logger logger("preferences");
    logger.debug("initializing preferences");
    try {
        co_return PreferencesStore::open();
    } catch (...) {
        const ErrorPtr error = std::current_exception();
        logger.error("error initializing preferences", error);
        if (errorAs<PreferencesFormatException>(error))
            platform::removeFile(PreferencesStore::defaultPath());
    }
    co_return PreferencesStore::open();
}

} // namespace

const AsyncProvider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider("sharedPreferences", &openStore);

} // namespace zz
