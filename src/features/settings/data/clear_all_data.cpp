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
#include <vector>

namespace zz {
namespace {

constexpr Duration disconnectLimit = 5s;
/// How long a cancelled update download may take to close its file.
constexpr Duration downloadStopLimit = 5s;
/// How long the chat's cancelled requests may take to end.
constexpr Duration chatStopLimit = 5s;
/// How long a closing store may wait for the writes that were asked before.
constexpr Duration storeCloseLimit = 5s;
/// What the old database was called, with the files that it kept beside itself.
const QStringList legacyDatabaseFiles{"db.sqlite", "db.sqlite-wal", "db.sqlite-shm"};

const Logger& log() {
    return Logger::app();
}

void reportFailure(const QString& line, const ErrorPtr& error) {
    log().warning(line + errorText(error));
}

/// Runs a blocking sub-step on a worker. Its failure is logged after `line`, and never thrown.
Task<> runStep(QString line, std::function<void()> step) {
    if (const auto done = co_await attempt(runInBackground(std::move(step))); !done)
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

Task<> sealStoredPreferences() {
    const std::shared_ptr<PreferencesStore> preferences = PreferencesStore::open();
    sealPreferences(*preferences);
    co_await preferences->flush();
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

/// A store refuses later writes as soon as its closing begins; the closing ends when the writes asked before it have.
/// One of those that hangs, as on a network folder that does not answer, is not waited for past `storeCloseLimit`.
Task<> closeStore(Scope scope, QString line, std::function<Task<>()> close) {
    co_await closePart(std::move(line),
                       [scope, close] { return timeout(*scope.read(clockProvider), storeCloseLimit, close()); });
}

/// Each store that holds something of the user's, so that what runs on cannot write it back once it is deleted. Ends
/// when the writes that were asked before have ended, or each store's limit has passed.
Task<> closeStores(Scope scope) {
    co_await closeStore(
        scope, "Clear-all: closing the secure store failed: ", [] { return SecureStorage::shared()->close(); });
    if (scope.exists(secureStorageProvider))
        co_await closeStore(scope, "Clear-all: closing the secure store failed: ", [scope] {
            return scope.read(secureStorageProvider)->close();
        });
    if (SecureAuthStorage::installedStorage) // the auth entries and the backend's cookie jars
        co_await closeStore(scope, "Clear-all: closing the auth storage failed: ", [] {
            return SecureAuthStorage::installedStorage->close();
        });
    // Built now if need be, so that a chat that opens later during the wipe finds its store closed too.
    co_await closeStore(scope, "Clear-all: closing the chat store failed: ", [scope] {
        return scope.read(chatEnvironmentProvider).store->close();
    });
    // Last, as it may have to load the file, and fail.
    co_await closeStore(scope, "Clear-all: sealing the preferences failed: ", sealStoredPreferences);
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
    const auto stopped = co_await attempt(
        timeout(*scope.read(clockProvider), disconnectLimit, scope.notifier(connectionNotifierProvider).close()));
    if (!stopped)
        reportFailure("Clear-all: disconnect failed: ", stopped.error());
    co_return stopped.value_or(false);
}

/// A core that runs on until the process ends may write its log after the deletion, or hold it open, so that it
/// cannot be deleted: the next start removes it.
Task<> abandonCoreLogs() {
    log().warning("Clear-all: the core may still run; its logs go at the next start");
    co_await runStep("Clear-all: core log mark failed: ",
                     [] { LogPathResolver(applicationSupportFolder()).abandonCoreLogs(); });
}

Task<> clearSecureStorage() {
    if (const auto cleared = co_await attempt(SecureStorage::shared()->deleteAll()); !cleared)
        reportFailure("Clear-all: secure storage clear failed: ", cleared.error());
    else
        log().info("Clear-all: secure storage cleared");
}

Task<> clearPreferences() {
    const auto cleared = co_await attempt([]() -> Task<> {
        const std::shared_ptr<PreferencesStore> store = PreferencesStore::open();
        // Sealed before the first deletion, it opens for the wipe's own clearing only, with nothing in between.
        store->unseal();
        const Task<bool> written = store->clear();
        sealPreferences(*store);
        if (!co_await written)
            throw Error("the preferences file could not be written");
    }());
    if (!cleared)
        reportFailure("Clear-all: preferences clear failed: ", cleared.error());
    else
        log().info("Clear-all: preferences cleared");
}

Task<> removeAuthFolders() {
    const auto folders = co_await attempt([]() -> Task<std::pair<QString, QStringList>> {
        co_return {co_await SecureAuthStorage::authDir(), co_await SecureAuthStorage::legacyAuthDirs(true)};
    }());
    if (!folders) {
        reportFailure("Clear-all: auth dirs lookup failed: ", folders.error());
        co_return;
    }
    const auto& [current, older] = *folders;
    co_await runStep("Clear-all: auth dir cleanup failed: ", [current] {
        // Ours, with all that is in it, unless it leads elsewhere.
        if (!(isLink(QFileInfo(requireAbsolute(current))) ? removeOwnFolder(current, auth::wipeAuthDir)
                                                          : removeTree(current)))
            throw Error("'" + current + "' could not be deleted");
    });
    // An older folder may be a name that another program uses too: only our files go, and the folder once empty.
    for (const QString& folder : older) {
        co_await runStep("Clear-all: auth dir cleanup failed: ", [folder] {
            if (!removeOwnFolder(folder, auth::wipeAuthDir))
                throw Error("'" + folder + "' could not be deleted");
        });
    }
}

/// Or the import of an older installation's settings would bring them back at the next start.
Task<> markLegacySettingsImported() {
    const auto marked = co_await attempt([]() -> Task<> {
        if (!co_await runInBackground(LegacySettingsMigration::findLegacyFile))
            co_return;
        if (!co_await PreferencesStore::open()->setBool(LegacySettingsMigration::importedKey, true))
            throw Error("the preferences file could not be written");
    }());
    if (!marked)
        reportFailure("Clear-all: legacy settings mark failed: ", marked.error());
}

} // namespace

Task<> clearAllDataAndRestart(Scope scope, Tunnel tunnel) {
    log().info("Clear-all: starting full wipe");
    // Without the connection's providers no core has been started.
    const bool coreStopped = tunnel == Tunnel::leaveAlone || co_await stopTunnel(scope);
    co_await closeStores(scope);
    co_await stopWork(scope);
    co_await clearSecureStorage();
    co_await clearPreferences();

    // The instance's own files hold nothing of the user's, and keep a start during the wipe from running beside this
    // one.
    co_await runStep("Clear-all: support dir cleanup failed: ",
                     [assets = scope.read(ruleSetAssetsFolderProvider)] { removeSupportFiles(assets); });
    if (!coreStopped)
        co_await abandonCoreLogs();
    co_await runStep("Clear-all: documents cookies cleanup failed: ",
                     [] { auth::removeLegacyCookieJars(documentsFolder() + "/cookies"); });
    co_await SupportChatStorage::deleteLegacyBoxes();
    co_await removeAuthFolders();
    if (const auto folder = co_await attempt(AppDirectories::getLegacyDatabaseDirectory()); !folder)
        reportFailure("Clear-all: legacy database cleanup failed: ", folder.error());
    else
        co_await runStep("Clear-all: legacy database cleanup failed: ",
                         [folder = *folder] { removeLegacyDatabase(folder); });
    co_await runStep("Clear-all: temp cleanup failed: ", removeOwnTemporaryEntries);
    co_await markLegacySettingsImported();

    log().info("Clear-all: done, restarting");
    restartApp(scope);
}

} // namespace zz
