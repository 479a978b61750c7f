#include "core/logger/log_path_resolver.h"

#include "platform/files.h"

#include <QFileInfo>

namespace zz {

void LogPathResolver::rotate(const QString& file, const QString& previous, qint64 minBytes) {
    if (const QFileInfo info(file); !info.exists() || info.size() < minBytes)
        return;
    try {
        platform::replaceFile(file, previous);
    } catch (const platform::FileSystemException&) {
        // The log then just grows on.
    }
}

} // namespace zz
