#include "features/stores/user_stores.h"

#include "async/combine.h"
#include "async/timing.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/preferences/preferences_provider.h"
#include "core/state/ambient.h"
#include "core/storage/secure_storage.h"
#include "features/support/notifier/chat_environment.h"
#include "helpdesk_sdk/store/box_store.h"

#include <functional>

namespace zz {
namespace {

/// Waits for the write under way, which a closed store may have refused: that is no failure.
Task<> written(Task<bool> change) {
    co_await change;
}

/// Closing may have to load the file, and fail.
Task<> endPreferences(Scope scope, StoreEnding ending) {
    if (ending == StoreEnding::close) {
        const std::shared_ptr<PreferencesStore> store = PreferencesStore::open();
        store->close();
        return written(store->flush());
    }
    const auto loaded = scope.read(sharedPreferencesProvider);
    return loaded.hasValue() ? requireWritten(loaded.value()->flush()) : completed();
}

Task<> endSecureStores(Scope scope, StoreEnding ending) {
    const auto end = [ending](SecureStorage& store) {
        return ending == StoreEnding::close ? store.close() : store.flush();
    };
    const std::shared_ptr<SecureStorage> shared = SecureStorage::shared();
    std::vector<Task<>> ended{end(*shared)};
    if (scope.exists(secureStorageProvider))
        if (const auto provided = scope.read(secureStorageProvider); provided != shared)
            ended.push_back(end(*provided));
    return allOf(std::move(ended));
}

/// The master key and the older versions' entries are written while the storage is installed.
Task<> endAuthStorage(StoreEnding ending) {
    if (ending == StoreEnding::close) {
        co_await SecureAuthStorage::close();
        co_return;
    }
    co_await SecureAuthStorage::installed();
    if (const auto storage = SecureAuthStorage::installedStorage)
        co_await storage->flush();
}

Task<> endChatBoxes(Scope scope, StoreEnding ending) {
    if (ending == StoreEnding::close)
        return scope.read(chatEnvironmentProvider).store->close();
    return scope.exists(chatEnvironmentProvider) ? scope.read(chatEnvironmentProvider).store->flush() : completed();
}

/// A store that throws as its ending begins, such as the preferences whose file cannot be loaded, fails its task.
Task<> begin(const std::function<Task<>()>& ending) {
    try {
        return ending();
    } catch (...) {
        return failed(std::current_exception());
    }
}

} // namespace

QString nameOf(UserStore store) {
    switch (store) {
    case UserStore::preferences:
        return "the preferences";
    case UserStore::secureStore:
        return "the secure store";
    case UserStore::authStorage:
        return "the auth storage";
    case UserStore::chatBoxes:
        return "the chat store";
    }
    return {};
}

namespace {

/// Each store's end goes through `bounded`, which gives it its limit.
Task<std::map<UserStore, ErrorPtr>> endEachStore(Scope scope, StoreEnding ending,
                                                 std::function<Task<>(Task<>)> bounded) {
    const std::pair<UserStore, std::function<Task<>()>> stores[] = {
        {UserStore::preferences, [scope, ending] { return endPreferences(scope, ending); }},
        {UserStore::secureStore, [scope, ending] { return endSecureStores(scope, ending); }},
        {UserStore::authStorage, [ending] { return endAuthStorage(ending); }},
        {UserStore::chatBoxes, [scope, ending] { return endChatBoxes(scope, ending); }},
    };
    std::vector<std::pair<UserStore, Task<>>> ends;
    for (const auto& [store, end] : stores)
        ends.emplace_back(store, bounded(begin(end)));
    std::map<UserStore, ErrorPtr> failures;
    for (const auto& [store, ended] : ends) {
        if (const auto outcome = co_await attempt(ended); !outcome)
            failures.emplace(store, outcome.error());
    }
    co_return failures;
}

} // namespace

Task<std::map<UserStore, ErrorPtr>> endUserStores(Scope scope, StoreEnding ending, Duration limit) {
    Clock& clock = *scope.read(clockProvider);
    return endEachStore(scope, ending, [&clock, limit](Task<> end) { return timeout(clock, limit, std::move(end)); });
}

Task<std::map<UserStore, ErrorPtr>> endUserStores(Scope scope, StoreEnding ending, Task<> timeUp) {
    Clock& clock = *scope.read(clockProvider);
    const Duration start = clock.elapsed();
    return endEachStore(scope, ending, [&clock, start, timeUp](Task<> end) {
        const Completer<> first;
        timeUp.whenDone(
            [first, &clock, start](const Task<>&) { first.fail(TimeoutException(clock.elapsed() - start)); });
        end.whenDone([first](const Task<>& done) { first.completeFrom(done); });
        return first.task();
    });
}

} // namespace zz
