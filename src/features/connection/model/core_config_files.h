/// The names of the files in the temporary folder from which the core is started.
#pragma once

#include <QStringList>

namespace zz {

struct CoreConfigFiles {
    /// Depends on the document alone, so connecting again reuses the names.
    static QString stemOf(const QString& config);
    static QString nameOf(const QString& stem) { return "config_" + stem + ".json"; }
    /// The document as the core expanded it, with the app's own rule sets put in.
    static QString fullNameOf(const QString& stem) { return "config_" + stem + ".full.json"; }

    /// Exactly the names that the two above can give: other programs share the folder.
    static bool isConfigName(const QString& name);
    /// Those, and the two names that older versions used.
    static bool isTempConfigName(const QString& name);

    /// The files of the folder that `isTempConfigName` accepts. Empty when it cannot be listed.
    static QStringList listIn(const QString& folder);

    /// Where older versions kept the configuration, in the core's working folder.
    static constexpr auto legacyWorkingName = "config.json";
};

} // namespace zz
