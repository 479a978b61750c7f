#include "features/app_update/data/update_files.h"

#include "core/utils/safe_delete.h"

namespace zz {
namespace {

constexpr auto appPrefix = "zizuvidezez";
constexpr auto updatePrefix = "zizuvidezez-update-";
constexpr auto defaultExtension = ".exe";

/// As written in `name`.
std::optional<QString> installerExtension(const QString& name) {
    static const QStringList known{".apk", ".exe", ".msi", ".dmg", ".pkg", ".appimage"};
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 1 || !known.contains(name.mid(dot).toLower()))
        return std::nullopt;
    return name.mid(dot);
}

bool isStale(const QFileInfo& entry) {
    QString name = entry.fileName().toLower();
    if (name.startsWith(updatePrefix))
        return true;
    if (entry.isDir() || !name.startsWith(appPrefix))
        return false;
    if (const QString suffix = partialPathOf({}); name.endsWith(suffix))
        name.chop(suffix.size());
    return installerExtension(name).has_value();
}

} // namespace

QString installerFileName(const RemoteVersionEntity& release) {
    const QUrl url(release.updateUrl);
    const QString path = url.isValid() ? url.path(QUrl::FullyEncoded) : release.updateUrl;
    return updatePrefix + QString::number(release.latestVersionCode) +
           installerExtension(path.section('/', -1)).value_or(defaultExtension);
}

void removeStaleUpdateFiles(const QString& folder, const QStringList& keep, const Logger& logger) {
    try {
        for (const QFileInfo& entry : listEntries(folder)) {
            if (keep.contains(entry.fileName()) || !isStale(entry))
                continue;
            const QString path = entry.filePath();
            logger.debug((entry.isDir() ? "Removing stale update dir: " : "Removing stale update file: ") + path);
            if (!removeTree(path))
                logger.warning("Failed to delete " + path + ": the system refused");
        }
    } catch (...) {
        logger.warning("Failed to cleanup stale update files: " + errorText(std::current_exception()));
    }
}

} // namespace zz
