#include "features/log/data/sanitized_log_file.h"

#include "async/background.h"
#include "base/encoding.h"
#include "core/logger/log_path_resolver.h"
#include "core/logger/log_sanitizer.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zz {
namespace {

QString copyMasked(const QString& file) {
    const std::optional<QByteArray> content = platform::readFile(file);
    if (!content)
        return file;
    static const QRegularExpression lineBreak("\r\n|\r|\n");
    QStringList lines = decodeUtf8Lossy(*content).split(lineBreak);
    // A final line break ends the last line; it starts no other.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray masked;
    masked.reserve(content->size());
    for (const QString& line : lines)
        masked += sanitizeForLog(line).toUtf8() + '\n';
    const QString target = SanitizedLogFile::directoryFor(file) + '/' + LogPathResolver::sharedCopyName(file);
    platform::writeFileAtomically(target, masked);
    return target;
}

} // namespace

QString SanitizedLogFile::directoryFor(const QString& file) {
    return QFileInfo(file).absolutePath() + '/' + LogPathResolver::shareFolderName;
}

Task<QString> SanitizedLogFile::prepare(QString file) {
    try {
        co_return co_await runInBackground([file] { return copyMasked(file); });
    } catch (...) {
        Logger::app().warning("Журнал отправлен без обезличивания: копию собрать не удалось (" +
                              errorTypeName(std::current_exception()) + ")");
    }
    co_return file;
}

} // namespace zz
