#include "features/rule_sets/bundled_rule_sets_service.h"

#include "async/background.h"
#include "base/json.h"
#include "core/directories/app_directories.h"
#include "platform/files.h"
#include "platform/process.h"

#include <QDir>
#include <QUrl>

namespace zz {
namespace {

/// A file that cannot be copied is left out: the core then downloads that set.
QMap<QString, QString> copyRuleSets(const QDir& assets, const QDir& target) {
    QMap<QString, QString> files;
    for (const QString& name : BundledRuleSetsService::bundledNames(assets.path())) {
        const QString path = target.filePath(name);
        try {
            const QByteArray content = platform::readFile(assets.filePath(name)).value();
            if (platform::readFile(path) != content)
                platform::writeFileAtomically(path, content);
            files.insert(name, path);
        } catch (...) {
            Logger("BundledRuleSetsService").warning("could not copy the rule set " + name, std::current_exception());
        }
    }
    return files;
}

Task<std::shared_ptr<BundledRuleSetsService>> loadService(Ref ref) {
    const QString assets = ref.watch(ruleSetAssetsFolderProvider);
    const Directories directories = co_await ref.watchFuture(appDirectoriesProvider);
    const QString target = directories.workingDir + '/' + BundledRuleSetsService::folderName;
    co_return std::make_shared<BundledRuleSetsService>(
        co_await runInBackground([assets, target] { return copyRuleSets(assets, target); }));
}

/// Empty unless the entry is a remote rule set.
QString remoteFileName(const Json& entry) {
    if (member(entry, "type") != "remote")
        return {};
    return QUrl(asText(member(entry, "url")).value_or(QString())).fileName();
}

} // namespace

QStringList BundledRuleSetsService::bundledNames(const QString& assets) {
    QStringList names = QDir(assets).entryList(QDir::Files);
    // By hand, since name filters ignore case: a remote set's file name is matched exactly.
    names.removeIf([](const QString& name) { return !name.endsWith(fileSuffix); });
    return names;
}

std::optional<QString> BundledRuleSetsService::patchConfig(const QString& config) const {
    std::optional<Json> document = parseJson(config.toUtf8());
    if (!document || !member(member(*document, "route"), "rule_set").is_array())
        return std::nullopt;
    int replaced = 0;
    for (Json& entry : (*document)["route"]["rule_set"]) {
        const auto file = files_.find(remoteFileName(entry));
        if (file == files_.end())
            continue;
        const Json& format = member(entry, "format");
        entry = {{"type", "local"},
                 {"tag", member(entry, "tag")},
                 {"format", format.is_null() ? Json("binary") : format},
                 {"path", *file}};
        ++replaced;
    }
    if (replaced == 0)
        return std::nullopt;
    logger().info("replaced " + QString::number(replaced) + " remote rule-set(s) with bundled files");
    return QString::fromUtf8(dumpJson(*document));
}

const Provider<QString> ruleSetAssetsFolderProvider("ruleSetAssetsFolder", [](Ref) {
    return QFileInfo(platform::executablePath()).dir().filePath("assets/core/rule_sets");
});

const AsyncProvider<std::shared_ptr<BundledRuleSetsService>> bundledRuleSetsServiceProvider("bundledRuleSetsService",
                                                                                            loadService);

} // namespace zz
