#include "support/core/store_container.h"

#include "core/app_info/app_info.h"
#include "core/settings/process_settings.h"
#include "platform/files.h"
#include "support/waiting.h"

#include <QDir>

namespace zz::test {

StoreContainer::StoreContainer(BuildSettings settings) : TestContainer(settings) {
    setProcessSettings(std::move(settings));
    overrideWithValue(environmentProvider, Environment::prod);
    preferences = await(future(sharedPreferencesProvider));
    secureStorage = read(secureStorageProvider);
}

std::shared_ptr<PreferencesStore> preferencesOnDisk() {
    settleBackground();
    return std::make_shared<PreferencesStore>(PreferencesStore::defaultPath());
}

BlockedWrites::BlockedWrites(const QString& path) : obstacle_(platform::temporaryNameOf(path)) {
    settleBackground();
    platform::createFolders(obstacle_);
}

BlockedWrites::~BlockedWrites() {
    QDir().rmdir(obstacle_);
}

} // namespace zz::test
