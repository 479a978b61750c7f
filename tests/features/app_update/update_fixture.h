#pragma once

#include "core/app_info/app_info.h"
#include "features/app_update/notifier/app_update_notifier.h"
#include "features/app_update/notifier/update_downloader.h"
#include "platform/known_folders.h"
#include "sandbox/update/release_server.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/core/log_recorder.h"
#include "support/environment.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QDir>
#include <QJsonObject>

#include <gmock/gmock.h>

namespace zz::test {

/// Build 120 of the app, and a server with the installer of build 131.
struct UpdateWorld {
    explicit UpdateWorld(const QString& buildNumber = "120") {
        app.overrideWithValue(appInfoProvider,
                              AsyncValue<AppInfoEntity>::data({.version = "1.2.0", .buildNumber = buildNumber}));
        // No stretch of it repeats, so a misplaced piece shows.
        for (int i = 0; i < 2000; ++i)
            files.file += QByteArray::number(10'000 + i);
    }

    /// Publishes build 131 with these changes; an undefined value removes its key.
    void publish(const QList<std::pair<QString, QJsonValue>>& changes = {}) {
        QJsonObject document{{"latestVersionName", "1.3.1"}, {"latestVersionCode", 131}, {"updateUrl", url()}};
        for (const auto& [key, value] : changes)
            document.insert(key, value);
        sandbox::publishRelease(app.service.backend.database, document);
        app.connect();
    }

    QString url() const { return files.url("/setup.exe"); }
    RemoteVersionEntity release(qint64 code = 131) const {
        return {.latestVersionName = "1.3.1", .latestVersionCode = code, .updateUrl = url()};
    }

    AppUpdateState check() { return await(app.notifier(appUpdateNotifierProvider).check()); }
    UpdateDownloaderNotifier& downloader() { return app.notifier(updateDownloaderProvider); }
    UpdateDownloadState downloadState() { return app.read(updateDownloaderProvider); }
    void waitForProgress(double fraction, qint64 code = 131) {
        waitUntil([&] { return downloadState() == UpdateDownloadState(UpdateDownloadInProgress{code, fraction}); });
    }

    static QString inTemp(const QString& name) { return platform::temporaryFolder() + '/' + name; }
    static QStringList tempEntries() {
        return QDir(platform::temporaryFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    LogRecorder log;
    BackendContainer app;
    /// Over TLS that the app trusts, as releases are only ever fetched.
    sandbox::ReleaseServer files{{.authority = &app.service.publicAuthority}};
    FakeSystem system{app};
    const QString installer = inTemp("zizuvidezez-update-131.exe");
    const QString partial = installer + ".part";
};

} // namespace zz::test
