/// The folders in which the app keeps its files. Paths use "/".
#pragma once

#include "core/state/notifier.h"

namespace zz {

struct Directories {
    /// The application-support folder.
    QString baseDir;
    QString tempDir;
    /// Where the core runs and the logs are: the application-support folder again.
    QString workingDir;

    bool operator==(const Directories&) const = default;
};

/// For code that runs before the state container exists. Creates the folder when it is missing; throws if it cannot.
QString applicationSupportFolder();
/// The same without creating it.
QString applicationSupportPath();

/// A file that is shipped beside the program, such as "assets/pki/sealed_pub.b64". It may be missing.
QString assetPath(const QString& relative);

class AppDirectories : public AsyncNotifier<Directories> {
public:
    Task<Directories> build(Ref ref) override;

    /// Where an older version kept its database.
    static Task<QString> getLegacyDatabaseDirectory();
};

extern const NotifierProvider<AppDirectories> appDirectoriesProvider;

} // namespace zz
