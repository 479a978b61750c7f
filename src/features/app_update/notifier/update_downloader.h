/// Downloads a release's installer into the temporary folder: it resumes a partial file and retries passing failures.
#pragma once

#include "async/cancellation.h"
#include "core/logger/logger.h"
#include "core/state/notifier.h"
#include "features/app_update/model/remote_version_entity.h"
#include "features/app_update/model/update_download_state.h"

namespace zz {

class DiskQueue;

class UpdateDownloaderNotifier : public Notifier<UpdateDownloadState>, AppLogger {
public:
    UpdateDownloaderNotifier();
    ~UpdateDownloaderNotifier() override;

    UpdateDownloadState build(Ref) override { return UpdateDownloadIdle{}; }

    /// The installer's path, or none after a failure or a cancellation. Shares a running download of the same release
    /// and cancels one of another. Nothing has vouched for the file yet.
    Task<std::optional<QString>> ensureDownloaded(const RemoteVersionEntity& release);
    /// The partial file stays, to be resumed.
    void cancel();
    /// Cancels the download under way and ends once it has let go of its files. Never fails.
    Task<> stop();
    /// Removes every update file, unless a download is running.
    Task<> cleanupDownloads();
    /// Deletes a downloaded installer, so that the next request fetches it anew. Never fails.
    Task<> discard(QString installerPath);

private:
    struct Download {
        RemoteVersionEntity release;
        CancelToken token;
        Completer<std::optional<QString>> outcome;
    };

    Task<> run(Download download);
    Task<std::optional<QString>> fetchWithRetries(Download download, QString path);
    Task<> fetch(Download download, QUrl url, QString path);
    bool isCurrent(const Download& download) const;
    /// A download that was replaced by another has no say in the state any more.
    void publish(const Download& download, UpdateDownloadState state);

    std::shared_ptr<DiskQueue> disk_;
    std::optional<Download> current_;
};

extern const NotifierProvider<UpdateDownloaderNotifier> updateDownloaderProvider;

} // namespace zz
