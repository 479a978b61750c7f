/// A test container on the real preferences store and the real secure store, in the test's home.
#pragma once

#include "core/preferences/preferences_provider.h"
#include "core/storage/secure_storage.h"
#include "support/test_container.h"

namespace zz::test {

/// As the app is after its start: the preferences are loaded, the environment is prod, and `settings` are the
/// process's too. Seed a value before its provider is first read: `await(container.preferences->setBool(...))`.
class StoreContainer : public TestContainer {
public:
    explicit StoreContainer(BuildSettings settings = loopbackSettings());

    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecureStorage> secureStorage;
};

/// What the next start would load: the preferences as they are in the file, once pending writes have ended.
std::shared_ptr<PreferencesStore> preferencesOnDisk();

/// While it lives, `platform::writeFileAtomically` to `path` fails and leaves the file as it is.
/// `PreferencesStore::defaultPath()` and `SecureStorage::defaultPath()` name the stores' files.
class BlockedWrites {
public:
    explicit BlockedWrites(const QString& path);
    ~BlockedWrites();
    Q_DISABLE_COPY_MOVE(BlockedWrites)

private:
    QString obstacle_;
};

/// While it lives, the existing file at `path` cannot be read, even by an administrator.
class BlockedReads {
public:
    explicit BlockedReads(const QString& path);
    Q_DISABLE_COPY_MOVE(BlockedReads)

private:
    Subscription release_;
};

} // namespace zz::test
