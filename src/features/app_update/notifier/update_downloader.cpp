#include "features/app_update/notifier/update_downloader.h"

#include "async/timing.h"
#include "core/state/ambient.h"
#include "features/app_update/data/installer_transfer.h"
#include "features/app_update/data/update_files.h"
#include "platform/files.h"
#include "platform/known_folders.h"

#include <QDir>

#include <array>

namespace zz {
namespace {

/// After each attempt but the last.
constexpr std::array<std::chrono::seconds, 3> retryWaits{2s, 5s, 10s};

struct Destination {
    QString path;
    bool isComplete = false;
};

Destination prepareDestination(const QString& fileName, const Logger& logger) {
    const QString folder = platform::temporaryFolder();
    removeStaleUpdateFiles(folder, {fileName, partialPathOf(fileName)}, logger);
    const QFileInfo installer(folder + '/' + fileName);
    return {QDir::toNativeSeparators(installer.filePath()), installer.isFile() && installer.size() > 0};
}

} // namespace

const NotifierProvider<UpdateDownloaderNotifier> updateDownloaderProvider("updateDownloader");

UpdateDownloaderNotifier::UpdateDownloaderNotifier() : disk_(std::make_shared<DiskQueue>()) {}

UpdateDownloaderNotifier::~UpdateDownloaderNotifier() {
    cancel();
}

Task<std::optional<QString>> UpdateDownloaderNotifier::ensureDownloaded(const RemoteVersionEntity& release) {
    if (current_ && current_->release.latestVersionCode == release.latestVersionCode)
        return current_->outcome.task();
    cancel();
    const Download download{release};
    current_ = download;
    detach(run(download), "update download");
    return download.outcome.task();
}

void UpdateDownloaderNotifier::cancel() {
    if (current_)
        current_->token.cancel();
}

Task<> UpdateDownloaderNotifier::stop() {
    if (!current_)
        co_return;
    const Task<std::optional<QString>> ended = current_->outcome.task();
    const std::shared_ptr<DiskQueue> disk = disk_;
    cancel();
    co_await attempt(ended);
    // What the download still had queued for the disk.
    co_await attempt(disk->run([] {}));
}

Task<> UpdateDownloaderNotifier::cleanupDownloads() {
    if (current_)
        co_return;
    const Result<void> outcome = co_await attempt(
        disk_->run([logger = logger()] { removeStaleUpdateFiles(platform::temporaryFolder(), {}, logger); }));
    if (!outcome)
        logger().warning("Failed to cleanup stale update files: " + errorText(outcome.error()));
}

Task<> UpdateDownloaderNotifier::discard(QString installerPath) {
    const Result<bool> removed =
        co_await attempt(disk_->run([installerPath] { return platform::removeFile(installerPath); }));
    if (!removed)
        logger().warning("Failed to delete " + installerPath + ": " + errorText(removed.error()));
    if (!current_)
        setState(UpdateDownloadIdle{});
}

Task<> UpdateDownloaderNotifier::run(Download download) {
    const qint64 code = download.release.latestVersionCode;
    std::optional<QString> path;
    UpdateDownloadState end = UpdateDownloadFailed{code};
    try {
        const Destination destination =
            co_await disk_->run([name = installerFileName(download.release), logger = logger()] {
                return prepareDestination(name, logger);
            });
        download.token.throwIfCancelled();
        if (destination.isComplete) {
            logger().info("Update file already downloaded: " + destination.path);
            path = destination.path;
        } else {
            path = co_await fetchWithRetries(download, destination.path);
        }
        if (path)
            end = UpdateDownloadReady{code};
    } catch (const Cancelled&) {
        logger().info("Update download cancelled by user");
        end = UpdateDownloadIdle{};
    } catch (...) {
        logger().error("Update download failed", std::current_exception());
    }
    if (isCurrent(download)) {
        current_.reset();
        setState(end);
    }
    download.outcome.complete(path);
}

Task<std::optional<QString>> UpdateDownloaderNotifier::fetchWithRetries(Download download, QString path) {
    // Also before a refusal, so that each failure is a change of the state and gets reported.
    publish(download, UpdateDownloadInProgress{download.release.latestVersionCode});
    const std::optional<QUrl> url = download.release.webAddress();
    if (!url)
        throw Error("the release names an address that is not an https one");

    for (std::size_t number = 1;; ++number) {
        const Result<void> outcome = co_await attempt(fetch(download, *url, path));
        download.token.throwIfCancelled();
        if (outcome) {
            logger().info("Update downloaded: " + path);
            co_return path;
        }
        if (number > retryWaits.size() || !InstallerTransfer::isRetryable(outcome.error())) {
            logger().error(QString("Update download failed (attempt %1)").arg(number), outcome.error());
            co_return std::nullopt;
        }
        const std::chrono::seconds wait = retryWaits[number - 1];
        logger().warning(QString("Update download attempt %1 failed, retrying in %2s: ").arg(number).arg(wait.count()) +
                         errorText(outcome.error()));
        co_await delay(*ref().read(clockProvider), wait);
        download.token.throwIfCancelled();
    }
}

Task<> UpdateDownloaderNotifier::fetch(Download download, QUrl url, QString path) {
    const auto onProgress = [this, download, guard = Guard(this)](double fraction) {
        if (guard)
            publish(download, UpdateDownloadInProgress{download.release.latestVersionCode, fraction});
    };
    InstallerTransfer transfer(*ref().read(clockProvider), disk_, logger(),
                               {url, partialPathOf(path), download.token, onProgress});
    co_await transfer.run();
    co_await disk_->run([path] { platform::replaceFile(partialPathOf(path), path); });
}

bool UpdateDownloaderNotifier::isCurrent(const Download& download) const {
    return current_ && current_->token == download.token;
}

void UpdateDownloaderNotifier::publish(const Download& download, UpdateDownloadState state) {
    if (isCurrent(download))
        setState(state);
}

} // namespace zz
