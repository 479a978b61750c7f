#include "features/server/notifier/selected_server_notifier.h"

#include "core/preferences/preferences_provider.h"
#include "core/storage/secure_storage.h"
#include "features/server/data/server_catalogue.h"

namespace zz {

namespace {
/// In the secure store, since the link holds credentials. Older versions used it in the preferences.
constexpr char storageKey[] = "selected_server";
} // namespace

const NotifierProvider<SelectedServerNotifier> selectedServerNotifierProvider("selectedServer");

ServerEntity SelectedServerNotifier::build(Ref) {
    pickedByUser_ = false;
    restored_ = restore();
    return ServerEntity::automatic();
}

Task<> SelectedServerNotifier::select(ServerEntity server) {
    pickedByUser_ = true;
    const QString text = QString::fromUtf8(dumpJson(serverToJson(server)));
    const Task<> written = ref().read(secureStorageProvider)->write(storageKey, text);
    setState(std::move(server));
    if (const auto stored = co_await attempt(written); !stored)
        logger().warning("Could not store the selected server", stored.error());
}

Task<> SelectedServerNotifier::restore() {
    const auto stored = co_await attempt(ref().read(secureStorageProvider)->read(storageKey));
    if (!stored)
        logger().warning("Could not read the selected server", stored.error());
    const auto text = co_await importLegacyChoice(stored.value_or(std::nullopt));
    if (!text || pickedByUser_)
        co_return;
    // The name of the automatic choice is found in any case, so its icon, tick and targets must be too.
    if (const auto server = serverFromJson(parseJson(text->toUtf8()).value_or(Json()), "id"))
        setState(ServerEntity::isAutomaticId(server->id) ? ServerEntity::automatic() : *server);
    else
        logger().warning("The stored selected server is malformed");
}

/// Gives the choice that holds. The preference is removed only once the secure store has one.
Task<std::optional<QString>> SelectedServerNotifier::importLegacyChoice(std::optional<QString> stored) {
    try {
        const auto preferences = co_await ref().future(sharedPreferencesProvider);
        if (!preferences->contains(storageKey))
            co_return stored;
        if (!stored && !pickedByUser_) {
            stored = preferences->getString(storageKey);
            co_await ref().read(secureStorageProvider)->write(storageKey, stored.value());
        }
        co_await preferences->remove(storageKey);
    } catch (...) {
        logger().warning("Could not move the selected server to the secure store", std::current_exception());
    }
    co_return stored;
}

} // namespace zz
