#include "features/app_update/notifier/update_installation.h"

#include "async/background.h"
#include "core/services/app_process.h"
#include "core/services/child_process.h"
#include "core/settings/settings.h"
#include "features/app_update/notifier/update_downloader.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/stores/user_stores.h"
#include "platform/code_signature.h"
#include "platform/files.h"

namespace zz {
namespace {

constexpr Duration storesLimit = 5s;

/// Where the build names the publisher, no other may have signed the installer.
void checkPublisher(const QString& signer, const QString& publisher) {
    if (!publisher.isEmpty() && signer != publisher)
        throw Error("the installer is signed by '" + signer + "', not by the publisher '" + publisher + "'");
}

Task<> endProcess(Scope scope, Logger logger) {
    if (const auto closed = co_await attempt(closeConnectionForExit(scope)); !closed)
        logger.warning("Could not disconnect before exiting: " + errorText(closed.error()));
    else if (!*closed)
        logger.warning("Could not disconnect before exiting: the core's stop failed");
    for (const auto& [store, error] : co_await endUserStores(scope, StoreEnding::flush, storesLimit))
        logger.warning("Could not flush " + nameOf(store) + " before exiting: " + errorText(error));
    scope.read(appProcessProvider).exit(0);
}

} // namespace

const Provider<std::function<QString(const platform::HeldFile&)>> signatureCheckProvider("signatureCheck", [](Ref) {
    return platform::verifyCodeSignature;
});

const StateProvider<std::optional<RemoteVersionEntity>> deferredUpdateProvider("deferredUpdate", std::nullopt);

Task<> installUpdate(Scope scope, QString installerPath, Logger logger) {
    logger.info("Download complete. Starting silent installer...");
    Result<std::shared_ptr<platform::HeldFile>> verdict =
        co_await attempt(runInBackground([verify = scope.read(signatureCheckProvider), installerPath,
                                          publisher = scope.read(settingsProvider).app.updatePublisher] {
            auto installer = std::make_shared<platform::HeldFile>(installerPath);
            checkPublisher(verify(*installer), publisher);
            return installer;
        }));
    if (!verdict) {
        // Only the hold throws a file system error: the check itself never ran.
        if (errorAs<platform::FileSystemException>(verdict.error()))
            logger.warning("The installer cannot be held shut for its check (another program may have it open); "
                           "deleting it unchecked");
        else
            logger.warning("The installer failed its check; deleting it");
        // Kept, it would be reused and rejected for ever.
        co_await scope.notifier(updateDownloaderProvider).discard(installerPath);
        std::rethrow_exception(verdict.error());
    }

    const QStringList arguments{"/SILENT", "/START"};
    // Held until the installer has ended, so that the program that starts is the one that was checked.
    std::shared_ptr<platform::HeldFile> installer = std::move(*verdict);
    const ProcessResult result = co_await runProcess(installerPath, arguments);
    installer.reset();
    if (result.exitCode != 0) {
        throw Error(QString("Installer failed with exit code: %1\n").arg(result.exitCode) +
                    QString::fromLocal8Bit(result.errorOutput));
    }
    logger.info("Installation complete. Exiting current process...");
    co_await scope.notifier(updateDownloaderProvider).discard(installerPath);
    co_await endProcess(scope, logger);
}

} // namespace zz
