/// The rule sets that come with the app, so that the core need not download them before it can connect.
#pragma once

#include "core/logger/logger.h"
#include "core/state/provider.h"

#include <QMap>
#include <QStringList>

namespace zz {

class BundledRuleSetsService : InfraLogger {
public:
    /// The folder in the working folder that holds the copies, and the end of their names.
    static constexpr QLatin1StringView folderName{"rule-sets"};
    static constexpr QLatin1StringView fileSuffix{".srs"};

    /// The names of the rule sets in `assets`, which their copies in the folder bear too.
    static QStringList bundledNames(const QString& assets);

    /// From a file's name to its path.
    explicit BundledRuleSetsService(QMap<QString, QString> files) : files_(std::move(files)) {}

    bool isEmpty() const { return files_.isEmpty(); }

    /// The configuration with each remote rule set that the app carries made local. None when there is no such set.
    std::optional<QString> patchConfig(const QString& config) const;

private:
    QMap<QString, QString> files_;
};

/// "assets/core/rule_sets" beside the executable.
extern const Provider<QString> ruleSetAssetsFolderProvider;

/// Ready once the rule sets' files have been copied into their folder in the working folder.
extern const AsyncProvider<std::shared_ptr<BundledRuleSetsService>> bundledRuleSetsServiceProvider;

} // namespace zz
