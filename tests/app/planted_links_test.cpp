/// A link planted in the app's folders in the place of any file that it writes takes no write elsewhere: what it led
/// to stays as it was, and nothing is created where it led nowhere. So with a second name given to a file elsewhere.

#include "app_fixture.h"
#include "core/directories/app_directories.h"
#include "core/logger/log_sanitizer.h"
#include "core/logger/logger_controller.h"
#include "core/preferences/config_options.h"
#include "core/services/app_instance.h"
#include "core/storage/auth_folder.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "support/environment.h"

#include <QDir>
#include <QDirIterator>

namespace zz::test {
namespace {

using PlantedLinks = AppTest;

/// Every folder where the app keeps or leaves files.
QStringList appFolders() {
    return {applicationSupportFolder(), authFolder(), platform::temporaryFolder()};
}

QStringList filesIn(const QString& folder) {
    QStringList files;
    for (QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         entries.hasNext();)
        files << entries.next();
    files.sort();
    return files;
}

QStringList filesOfTheApp() {
    QStringList files;
    for (const QString& folder : appFolders())
        files << filesIn(folder);
    return files;
}

void removeAppFolders() {
    for (const QString& folder : appFolders())
        QDir(folder).removeRecursively();
}

/// A start as `main` makes it, a change of a setting on its page, and the tray's Quit.
void liveOnce(sandbox::DemoWorld& world, const Translations& t) {
    const AppInstance instance("");
    ASSERT_TRUE(instance.isFirst());
    AppRun app(world, {.startWarnings = instance.startWarnings()});
    app.reachHome();
    const bool blockAds = !app.container().read(ConfigOptions::blockAds);
    app.click(t.nav.settings());
    app.click(t.config.blockAds());
    app.runUntil([&] { return app.container().read(ConfigOptions::blockAds) == blockAds; });
    app.trayItem(t.tray.quit()).trigger();
    app.runUntil([&] { return app.system().exitCode == 0; });
}

TEST_F(PlantedLinks, NoWriteOfTheAppReachesWhereALinkLeads) {
    liveOnce(world, t);
    const QStringList written = filesOfTheApp();
    // Each start opens these for writing; the others it may only read, through the link.
    const QStringList everyStart{"quit.log", "app.log", "box.log", "instance.channel", "instance.lock"};
    for (const QString& name : everyStart)
        ASSERT_TRUE(written.contains(applicationSupportFolder() + '/' + name)) << name.toStdString();

    // What a link leads to reads as what the app wrote, so that this run goes as the first: only writes may differ.
    QByteArrayList contents;
    for (const QString& file : written)
        contents << readFile(file);
    const QString outside = homePath("outside");
    enum class Planted { links, linksToNowhere, hardLinks };
    for (const Planted planted : {Planted::links, Planted::linksToNowhere, Planted::hardLinks}) {
        SCOPED_TRACE(int(planted));
        removeAppFolders();
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        QMap<QString, QByteArray> targets;
        for (qsizetype i = 0; i < written.size(); ++i) {
            const QString target = outside + "/victim-" + QString::number(i);
            if (planted != Planted::linksToNowhere) {
                targets[target] = contents[i];
                writeFile(target, contents[i]);
            }
            QDir().mkpath(QFileInfo(written[i]).path());
            if (planted == Planted::hardLinks)
                plantHardLink(written[i], target);
            else
                plantLink(written[i], target);
        }

        liveOnce(world, t);

        EXPECT_EQ(filesIn(outside), QStringList(targets.keys()));
        // A write that left the link in place would also pass above when it wrote what the target already held.
        for (const QString& name : everyStart)
            EXPECT_FALSE(platform::isLink(applicationSupportFolder() + '/' + name)) << name.toStdString();
        for (const auto& [target, content] : targets.asKeyValueRange())
            EXPECT_EQ(readFile(target), content) << target.toStdString();
        const QString log = QString::fromUtf8(readFile(applicationSupportFolder() + "/app.log"));
        for (const QString& name : everyStart) {
            // The start first renames the last app.log aside, which takes a second name along and writes nothing, and
            // the lock is held through every name it has, as nothing is written to it.
            const bool movedAside = planted == Planted::hardLinks && (name == "app.log" || name == "instance.lock");
            const QString warning =
                sanitizeForLog(LoggerController::replacedLinkWarning(applicationSupportFolder() + '/' + name));
            EXPECT_EQ(log.count(warning + '\n'), movedAside ? 0 : 1) << name.toStdString();
        }
    }
}

} // namespace
} // namespace zz::test
