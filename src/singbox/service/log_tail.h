/// Follows the core's log file and keeps its last lines.
#pragma once

#include "async/clock.h"
#include "async/stream.h"
#include "platform/files.h"

#include <QStringList>

namespace zz {

class LogTail {
public:
    static constexpr qsizetype maxLines = 300;

    const QStringList& lines() const { return lines_; }
    /// Changes whenever `read` found something new.
    quint64 revision() const { return revision_; }

    /// Takes in what was written since the last read and gives the lines to show: the kept lines, or none for an
    /// empty file read from its beginning. Another file at `path`, or one that shrank, is read from its beginning.
    /// Throws for a file that cannot be read or is not UTF-8.
    QStringList read(const QString& path);
    /// The file is gone: the next one is read from its beginning.
    void restart();
    /// The next read goes on where the last one ended.
    void clear() { lines_.clear(); }

private:
    void append(QStringView text);

    QStringList lines_;
    std::optional<platform::FileIdentity> identity_;
    qint64 offset_ = 0;
    bool endedInCarriageReturn_ = false;
    quint64 revision_ = 0;
};

/// The lines at once and after each change of the file; a look that no change prompted tells only new lines. A failed
/// read ends the stream.
Stream<QStringList> followLog(std::shared_ptr<LogTail> tail, QString path, Clock& clock);

} // namespace zz
