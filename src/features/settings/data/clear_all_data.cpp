#include "features/settings/data/clear_all_data.h"

#include "async/background.h"
#include "async/timing.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/legacy_cookies.h"
#include "core/appwrite/secure_auth_storage.h"
#include "core/directories/app_directories.h"
#include "core/logger/log_path_resolver.h"
#include "core/logger/logger.h"
#include "core/logger/shutdown_trace.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/preferences/preferences_store.h"
#include "core/services/app_process.h"
#include "core/state/ambient.h"
#include "core/storage/secure_storage.h"
#include "core/utils/safe_delete.h"
#include "features/app_update/notifier/update_downloader.h"
#include "features/connection/model/core_config_files.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "features/stores/user_stores.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace zz {
namespace {

/// How long a cancelled update download may take to close its file.
constexpr Duration downloadStopLimit = 5s;
/// How long the chat's cancelled requests may take to end.
constexpr Duration chatStopLimit = 5s;
/// How long the closing stores together may wait for the writes that were asked before, and how long each later
/// change of a store may take.
constexpr Duration storeLimit = 5s;
/// How long a step that deletes files may take, as on a network folder that does not answer.
constexpr Duration removalLimit = 15s;
/// What the old database was called, with the files that it kept beside itself.
const QStringList legacyDatabaseFiles{"db.sqlite", "db.sqlite-wal", "db.sqlite-shm"};

const Logger& log() {
    return Logger::app();
}

void reportFailure(const QString& line, const ErrorPtr& error) {
    log().warning(line + errorText(error));
}

template <class T> Task<T> limited(Scope scope, Duration limit, Task<T> task) {
    return timeout(*scope.read(clockProvider), limit, std::move(task));
}

/// Runs a blocking sub-step on a worker, for no longer than `removalLimit`. Its failure is logged after `line`, and
/// never thrown.
Task<> runStep(Scope scope, QString line, std::function<void()> step) {
    if (const auto done = co_await attempt(limited(scope, removalLimit, runInBackground(std::move(step)))); !done)
        reportFailure(line, done.error());
}

/// Its entries go, each with everything in it, but for those named in `kept`; one that cannot be deleted, such as an
/// open log, stays.
void emptyFolder(const QString& folder, const QStringList& kept) {
    for (const QFileInfo& entry : listEntries(folder)) {
        if (!kept.contains(entry.fileName(), Qt::CaseInsensitive))
            removeTree(entry.filePath());
    }
}

/// What the app and its core write into the support folder, beside their folders. The instance's lock and channel
/// hold nothing of the user's.
bool isOwnSupportFile(const QString& name) {
    const LogPathResolver logs(QString{});
    const QStringList files{PreferencesStore::fileName.toString(),
                            QFileInfo(SecureStorage::defaultPath()).fileName(),
                            QFileInfo(logs.appFile()).fileName(),
                            QFileInfo(logs.previousAppFile()).fileName(),
                            QFileInfo(logs.coreFile()).fileName(),
                            QFileInfo(logs.previousCoreFile()).fileName(),
                            ShutdownTrace::fileName,
                            CoreConfigFiles::legacyWorkingName};
    return files.contains(platform::finalNameOf(name)) || legacyDatabaseFiles.contains(name);
}

/// The app's folders in the support folder, by the names of the files that it writes into each: the copies of its logs
/// that the user passes on, and the rule sets that it carries in `ruleSetAssets`.
std::vector<std::pair<QString, QStringList>> ownSupportFolders(const QString& ruleSetAssets) {
    return {{LogPathResolver::shareFolderName, LogPathResolver::sharedCopyNames()},
            {BundledRuleSetsService::folderName, BundledRuleSetsService::bundledNames(ruleSetAssets)}};
}

/// Where one of the app's folders leads elsewhere, as to a folder that the user moved to another drive, what is there
/// may be another program's: only the files that `isOurs` names go. A link at such a name goes itself.
void removeOwnFiles(const QString& folder, const std::function<bool(const QString& name)>& isOurs) {
    for (const QFileInfo& entry : listEntries(folder)) {
        if ((isLink(entry) || !entry.isDir()) && isOurs(entry.fileName()))
            removeTree(entry.filePath());
    }
}

/// One of the app's folders that may hold another program's files: `removeOurs` deletes the app's own from it,
/// wherever it leads. Then a link at its name goes itself, or the folder once it is empty. Gives false when a link
/// stays.
bool removeOwnFolder(const QString& folder, const std::function<void(const QString& folder)>& removeOurs) {
    removeOurs(requireAbsolute(folder));
    if (isLink(QFileInfo(folder)))
        return removeTree(folder);
    QDir().rmdir(folder);
    return true;
}

/// The support folder's contents. Where it leads elsewhere, or one of the app's folders in it does, only the app's own
/// files go there.
void removeSupportFiles(const QString& ruleSetAssets) {
    const QString support = applicationSupportFolder();
    const bool supportLeadsElsewhere = isLink(QFileInfo(support));
    const auto removeFolderThere = [&](const QString& folder, const std::function<bool(const QString& name)>& isOurs) {
        if (supportLeadsElsewhere || isLink(QFileInfo(folder)))
            removeOwnFolder(folder, [&isOurs](const QString& where) { removeOwnFiles(where, isOurs); });
    };
    removeFolderThere(SupportChatStorage::directory(), SupportChatStorage::isStoreFile);
    for (const auto& [name, files] : ownSupportFolders(ruleSetAssets))
        removeFolderThere(support + '/' + name,
                          [&files](const QString& entry) { return files.contains(platform::finalNameOf(entry)); });
    if (!supportLeadsElsewhere) {
        emptyFolder(support, platform::SingleInstance::fileNames());
        return;
    }
    removeOwnFiles(support, isOwnSupportFile);
    auth::removeLegacyCookieJars(support + "/cookies");
}

QString documentsFolder() {
    return requireAbsolute(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

bool isOwnTemporaryEntry(const QFileInfo& entry) {
    const QString name = entry.fileName();
    return CoreConfigFiles::isTempConfigName(name) || name.startsWith("zizuvidezez-update-", Qt::CaseInsensitive) ||
           name.startsWith("qzpn_reset_");
}

void removeOwnTemporaryEntries() {
    for (const QFileInfo& entry : listEntries(platform::temporaryFolder())) {
        if (isOwnTemporaryEntry(entry))
            removeTree(entry.filePath());
    }
}

void removeLegacyDatabase(const QString& folder) {
    requireAbsolute(folder);
    for (const QString& name : legacyDatabaseFiles) {
        const QString path = folder + '/' + name;
        if (QFileInfo::exists(path) && !removeTree(path))
            throw Error("'" + name + "' could not be deleted");
    }
}

/// Components that run on during the wipe would otherwise write their settings back, and the restarted app would find
/// them. The mark that keeps an older installation's settings away is the one write to come.
void sealPreferences(PreferencesStore& store) {
    store.seal({LegacySettingsMigration::importedKey});
}

/// Runs one part of the closing. A part that fails is logged after `line`, and the parts after it still run.
Task<> closePart(QString line, std::function<Task<>()> part) {
    std::optional<Task<>> running;
    try {
        running.emplace(part());
    } catch (...) {
        reportFailure(line, std::current_exception());
        co_return;
    }
    if (const auto done = co_await attempt(std::move(*running)); !done)
        reportFailure(line, done.error());
}

void stopPart(const QString& line, const std::function<void()>& part) {
    try {
        part();
    } catch (...) {
        reportFailure(line, std::current_exception());
    }
}

/// The stores that did not answer their closing. Nothing more is queued behind their hung work: their files go with
/// the folders that hold them.
using Unanswered = std::set<UserStore>;

/// Each store that holds something of the user's, so that what runs on cannot write it back once it is deleted. Ends
/// when the writes that were asked before have ended, or `storeLimit` has passed.
Task<Unanswered> closeStores(Scope scope) {
    Unanswered unanswered;
    for (const auto& [store, error] : co_await endUserStores(scope, StoreEnding::close, storeLimit)) {
        reportFailure("Clear-all: closing " + nameOf(store) + " failed: ", error);
        if (errorAs<TimeoutException>(error))
            unanswered.insert(store);
    }
    co_return unanswered;
}

/// The work that would write: the endpoint search with the health monitor and the realtime socket (offline, the link
/// searches no more and the services run on a client without an endpoint), the notice polling, the chat (its unread
/// polling, its socket and its sends, also those that outlived their page) and the update download.
Task<> stopWork(Scope scope) {
    stopPart("Clear-all: stopping the backend link failed: ", [scope] {
        scope.set(appwriteOfflineModeProvider, true);
        if (scope.exists(appwriteClientProvider))
            scope.invalidate(appwriteClientProvider);
    });
    if (scope.exists(noticeDocumentProvider))
        stopPart("Clear-all: stopping the notices failed: ",
                 [scope] { scope.notifier(noticeDocumentProvider).stop(); });
    if (scope.exists(supportUnreadProvider))
        stopPart("Clear-all: stopping the support polling failed: ",
                 [scope] { scope.notifier(supportUnreadProvider).stop(); });
    // Built by the closing of the stores, so a chat that starts later reaches the server no more either.
    co_await closePart("Clear-all: stopping the chat failed: ", [scope] {
        return timeout(*scope.read(clockProvider), chatStopLimit, scope.read(chatEnvironmentProvider).server.stop());
    });
    if (scope.exists(updateDownloaderProvider))
        co_await closePart("Clear-all: stopping the update download failed: ", [scope] {
            return timeout(*scope.read(clockProvider), downloadStopLimit,
                           scope.notifier(updateDownloaderProvider).stop());
        });
}

/// Ends a connect in whatever phase it is, and stops the core. Gives whether the core is known to be stopped.
Task<bool> stopTunnel(Scope scope) {
    const auto stopped = co_await attempt(closeConnectionForExit(scope));
    if (!stopped)
        reportFailure("Clear-all: disconnect failed: ", stopped.error());
    co_return stopped.value_or(false);
}

/// A core that runs on until the process ends may write its log after the deletion, or hold it open, so that it
/// cannot be deleted: the next start removes it.
Task<> abandonCoreLogs(Scope scope) {
    log().warning("Clear-all: the core may still run; its logs go at the next start");
    co_await runStep(scope, "Clear-all: core log mark failed: ", [] {
        LogPathResolver(applicationSupportFolder()).abandonCoreLogs();
    });
}

/// Its file goes with the support folder.
Task<> clearSecureStorage(Scope scope, Unanswered unanswered) {
    if (unanswered.contains(UserStore::secureStore)) {
        log().warning("Clear-all: the secure store does not answer; its file is deleted directly");
        co_return;
    }
    if (const auto cleared =
            co_await attempt(limited(scope, storeLimit, scope.read(secureStorageProvider)->deleteAll()));
        !cleared)
        reportFailure("Clear-all: secure storage clear failed: ", cleared.error());
    else
        log().info("Clear-all: secure storage cleared");
}

/// Its file goes with the support folder.
Task<> clearPreferences(Scope scope, Unanswered unanswered) {
    if (unanswered.contains(UserStore::preferences)) {
        log().warning("Clear-all: the preferences do not answer; their file is deleted directly");
        co_return;
    }
    const auto cleared = co_await attempt(limited(scope, storeLimit, []() -> Task<> {
        const std::shared_ptr<PreferencesStore> store = PreferencesStore::open();
        // Sealed before the first deletion, it opens for the wipe's own clearing only, with nothing in between.
        store->unseal();
        const Task<bool> written = store->clear();
        sealPreferences(*store);
        if (!co_await written)
            throw Error("the preferences file could not be written");
    }()));
    if (!cleared)
        reportFailure("Clear-all: preferences clear failed: ", cleared.error());
    else
        log().info("Clear-all: preferences cleared");
}

Task<> removeAuthFolders(Scope scope) {
    const auto folders = co_await attempt(limited(scope, removalLimit, []() -> Task<std::pair<QString, QStringList>> {
        co_return {co_await SecureAuthStorage::authDir(), co_await SecureAuthStorage::legacyAuthDirs(true)};
    }()));
    if (!folders) {
        reportFailure("Clear-all: auth dirs lookup failed: ", folders.error());
        co_return;
    }
    const auto& [current, older] = *folders;
    co_await runStep(scope, "Clear-all: auth dir cleanup failed: ", [current] {
        // Ours, with all that is in it, unless it leads elsewhere.
        if (!(isLink(QFileInfo(requireAbsolute(current))) ? removeOwnFolder(current, auth::wipeAuthDir)
                                                          : removeTree(current)))
            throw Error("'" + current + "' could not be deleted");
    });
    // An older folder may be a name that another program uses too: only our files go, and the folder once empty.
    for (const QString& folder : older) {
        co_await runStep(scope, "Clear-all: auth dir cleanup failed: ", [folder] {
            if (!removeOwnFolder(folder, auth::wipeAuthDir))
                throw Error("'" + folder + "' could not be deleted");
        });
    }
}

/// Or the import of an older installation's settings would bring them back at the next start.
Task<> markLegacySettingsImported(Scope scope, Unanswered unanswered) {
    if (unanswered.contains(UserStore::preferences)) {
        log().warning("Clear-all: the preferences do not answer; the older settings are not marked imported");
        co_return;
    }
    const auto marked = co_await attempt(limited(scope, storeLimit, []() -> Task<> {
        if (!co_await runInBackground(LegacySettingsMigration::findLegacyFile))
            co_return;
        if (!co_await PreferencesStore::open()->setBool(LegacySettingsMigration::importedKey, true))
            throw Error("the preferences file could not be written");
    }()));
    if (!marked)
        reportFailure("Clear-all: legacy settings mark failed: ", marked.error());
}

} // namespace

Task<> clearAllDataAndRestart(Scope scope, Tunnel tunnel) {
    log().info("Clear-all: starting full wipe");
    // Without the connection's providers no core has been started.
    const bool coreStopped = tunnel == Tunnel::leaveAlone || co_await stopTunnel(scope);
    const Unanswered unanswered = co_await closeStores(scope);
    co_await stopWork(scope);
    co_await clearSecureStorage(scope, unanswered);
    co_await clearPreferences(scope, unanswered);

    // The instance's own files hold nothing of the user's, and keep a start during the wipe from running beside this
    // one.
    co_await runStep(scope, "Clear-all: support dir cleanup failed: ",
                     [assets = scope.read(ruleSetAssetsFolderProvider)] { removeSupportFiles(assets); });
    if (!coreStopped)
        co_await abandonCoreLogs(scope);
    co_await runStep(scope, "Clear-all: documents cookies cleanup failed: ", [] {
        auth::removeLegacyCookieJars(documentsFolder() + "/cookies");
    });
    if (const auto deleted = co_await attempt(limited(scope, removalLimit, SupportChatStorage::deleteLegacyBoxes()));
        !deleted)
        reportFailure("Clear-all: legacy boxes cleanup failed: ", deleted.error());
    co_await removeAuthFolders(scope);
    if (const auto folder =
            co_await attempt(limited(scope, removalLimit, AppDirectories::getLegacyDatabaseDirectory()));
        !folder)
        reportFailure("Clear-all: legacy database cleanup failed: ", folder.error());
    else
        co_await runStep(
            scope, "Clear-all: legacy database cleanup failed: ", [folder = *folder] { removeLegacyDatabase(folder); });
    co_await runStep(scope, "Clear-all: temp cleanup failed: ", removeOwnTemporaryEntries);
    co_await markLegacySettingsImported(scope, unanswered);

    log().info("Clear-all: done, restarting");
    restartApp(scope);
}

} // namespace zz
