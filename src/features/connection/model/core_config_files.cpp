#include "features/connection/model/core_config_files.h"

#include "core/crypto/crypto.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace zz {

namespace {
constexpr qsizetype stemLength = 16;
}

QString CoreConfigFiles::stemOf(const QString& config) {
    return crypto::sha256Hex(config.toUtf8()).left(stemLength);
}

bool CoreConfigFiles::isConfigName(const QString& name) {
    static const QRegularExpression pattern(R"(\Aconfig_[0-9a-f]{16}(\.full)?\.json\z)");
    return pattern.match(name).hasMatch();
}

bool CoreConfigFiles::isTempConfigName(const QString& name) {
    return name == "temp_config.json" || name == "temp_config_full.json" || isConfigName(name);
}

QStringList CoreConfigFiles::listIn(const QString& folder) {
    QStringList names;
    if (folder.isEmpty()) // Qt would list the current folder.
        return names;
    for (QDirIterator entries(folder, QDir::Files | QDir::Hidden); entries.hasNext();) {
        entries.next();
        if (isTempConfigName(entries.fileName()))
            names.append(entries.fileName());
    }
    return names;
}

} // namespace zz
