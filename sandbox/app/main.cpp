/// What scripts/run starts: the real app, with the stand-ins for the backend and the core in its own process.
#include "app/bootstrap.h"
#include "core/services/app_instance.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "core/state/container.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "sandbox/demo/demo_checkout.h"
#include "sandbox/demo/demo_world.h"
#include "sandbox/seams/service_seams.h"
#include "singbox/service/singbox_service_provider.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>

#include <cstdio>

namespace {

using namespace zz;

constexpr auto demoEmail = "demo@example.test";

/// Keeps every file of the app apart from those of a real installation.
void keepDataIn(const QString& folder) {
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "APPDATA"})
        qputenv(variable, folder.toLocal8Bit());
    QDir().mkpath(folder + "/tmp");
    qputenv("TMPDIR", (folder + "/tmp").toLocal8Bit());
}

} // namespace

int main(int argc, char** argv) {
    setProcessSettings(loopbackSettings());
    const QString programFolder = QFileInfo(platform::executablePath()).path();
    const QString dataFolder = QDir::cleanPath(programFolder + "/../demo-data");
    keepDataIn(dataFolder);

    platform::CommandLine commandLine(argc, argv);
    const QApplication application(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    const AppInstance instance(commandLine.link());
    if (!instance.isFirst())
        return 0;

    sandbox::DemoWorld world;
    const QString password = "demo-" + QString::number(QRandomGenerator::system()->bounded(100'000, 1'000'000));
    world.service.backend.accounts.add(
        {.email = demoEmail, .password = password, .name = "Demo", .emailVerification = true});
    setProcessSettings(world.service.settings());
    const sandbox::ServiceSeams seams(world.service.access());

    std::printf("Sandbox: nothing leaves this machine, and the core moves no traffic.\n"
                "  Sign in:  %s\n  Password: %s\n  Data:     %s\n\n",
                demoEmail, qPrintable(password), qPrintable(dataFolder));
    std::fflush(stdout);

    // The keys change with each start, so they live with the demo's data and not with the program.
    const QString noticeKeys = dataFolder + "/notice-keys";
    world.noticePublisher.writeKeys(noticeKeys);
    const auto useSandbox = [&world, library = programFolder + "/libcore/libcore.so",
                             noticeKeys](Container& container) {
        container.overrideWithValue(coreLocatorProvider, [library] { return library; });
        container.overrideWithValue(noticeKeyFolderProvider, noticeKeys);
        container.overrideWithValue(urlOpenerProvider, sandbox::checkoutOpener(world.shop, systemUrlOpener()));
    };
    return runApp({.links = instance.linkSource(), .prepare = useSandbox});
}
