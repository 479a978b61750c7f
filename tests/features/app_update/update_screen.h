#pragma once

#include "core/widget/kit.h"
#include "features/app_update/notifier/update_installation.h"
#include "features/app_update/view/update_prompt.h"
#include "support/ui/test_window.h"
#include "update_fixture.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <atomic>

namespace zz::test {

/// The prompt and the app bar's button in a window, as the shell has them.
struct UpdateScreen : UpdateWorld {
    explicit UpdateScreen(const Variant& variant = {}) : window(app, variant) {
        qputenv("ZZ_INSTALLER_RECORD", homePath("installer-calls").toLocal8Bit());
        qunsetenv("ZZ_INSTALLER_EXIT_CODE");
        qunsetenv("ZZ_INSTALLER_AWAIT");
    }

    /// Runs the check at start and waits for its dialog.
    void open(const QList<std::pair<QString, QJsonValue>>& changes = {}) {
        publish(changes);
        show();
        app.notifier(appUpdateNotifierProvider).checkAtStart();
        window.waitFor(window.t().appUpdate.dialogTitle());
    }

    void show() {
        // Under the home page's title, as in the app.
        const QString title = window.t().general.appTitle();
        window.showPage(ui::column(
            {ui::view<UpdatePrompt>(), ui::page(ui::NestedAppBar(title, {ui::view<DeferredUpdateButton>()}), {})}));
    }

    void serveInstaller() {
        files.file =
            readFile(QStandardPaths::findExecutable("sandbox_installer", {QCoreApplication::applicationDirPath()}));
    }

    /// Stands in for a system that trusts `signer` while `trusted` is set, and then runs `afterVerdict`. Either way the
    /// file could run.
    void replaceSignatureCheck(const QString& signer = "Sandbox publisher") {
        app.overrideWithValue(signatureCheckProvider, [this, signer](const platform::HeldFile& file) {
            QFile::setPermissions(file.path(), QFile::permissions(file.path()) | QFile::ExeOwner);
            ++signatureChecks;
            verdictHeld.wait(true);
            if (!trusted)
                throw Error("not trusted");
            if (afterVerdict)
                afterVerdict(file.path());
            return signer;
        });
    }
    void giveVerdict() {
        verdictHeld = false;
        verdictHeld.notify_all();
    }

    static QByteArray installerCalls() { return readFile(homePath("installer-calls")); }

    std::atomic<bool> trusted = true;
    std::atomic<bool> verdictHeld = false;
    std::atomic<int> signatureChecks = 0;
    /// Runs on the check's thread.
    std::function<void(const QString& path)> afterVerdict;
    TestWindow window;
};

} // namespace zz::test
