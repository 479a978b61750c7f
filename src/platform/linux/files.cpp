#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::platform {
namespace {

constexpr size_t readChunkSize = 64 * 1024;
constexpr mode_t ownerOnlyMode = 0600;
constexpr mode_t inheritedMode = 0666;

[[noreturn]] void fail(const char* action, const QString& path) {
    const int code = errno;
    throw FileSystemException(action, path, code);
}

bool wasMissing() {
    return errno == ENOENT || errno == ENOTDIR;
}

int openFlags(OutputFile::Mode mode) {
    constexpr int always = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    switch (mode) {
    case OutputFile::Mode::createNew:
        return always | O_EXCL;
    case OutputFile::Mode::truncate:
        return always | O_TRUNC;
    case OutputFile::Mode::append:
        return always | O_APPEND;
    }
    Q_UNREACHABLE();
}

/// Makes a rename durable. Best effort: the rename has happened, and not every file system can do this.
void flushFolderOf(const QString& path) {
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

/// A link at the name is removed and made a plain file once; `O_EXCL` refuses one by itself.
int openForWriting(const QString& path, OutputFile::Mode mode, FileAccess access) {
    const QByteArray name = QFile::encodeName(path);
    for (bool replaced = false;; replaced = true) {
        const int file =
            ::open(name.constData(), openFlags(mode), access == FileAccess::ownerOnly ? ownerOnlyMode : inheritedMode);
        if (file >= 0)
            return file;
        if (errno != ELOOP || replaced || !isLink(path))
            fail("Cannot open file", path);
        removeFile(path);
        reportReplacedLink(path);
    }
}

} // namespace

std::optional<QByteArray> readFile(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (wasMissing())
            return std::nullopt;
        fail("Cannot open file", path);
    }
    const auto closeFile = qScopeGuard([file] { ::close(file); });

    QByteArray content;
    std::array<char, readChunkSize> chunk;
    while (const ssize_t count = TEMP_FAILURE_RETRY(::read(file, chunk.data(), chunk.size()))) {
        if (count < 0)
            fail("Cannot read file", path);
        content.append(chunk.data(), count);
    }
    return content;
}

void replaceFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail("Cannot replace file", to);
    flushFolderOf(to);
}

bool isLink(const QString& path) {
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    if (!wasMissing())
        fail("Cannot delete file", path);
    return false;
}

OutputFile::OutputFile(QString path, Mode mode, FileAccess access)
    : path_(std::move(path)), handle_(openForWriting(path_, mode, access)) {}

OutputFile::~OutputFile() {
    ::close(static_cast<int>(handle_));
}

void OutputFile::write(QByteArrayView bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            TEMP_FAILURE_RETRY(::write(static_cast<int>(handle_), bytes.data(), static_cast<size_t>(bytes.size())));
        if (count < 0)
            fail("Cannot write file", path_);
        bytes = bytes.sliced(count);
    }
}

void OutputFile::flushToDisk() {
    if (::fsync(static_cast<int>(handle_)) != 0)
        fail("Cannot flush file", path_);
}

bool OutputFile::tryLock() {
    if (TEMP_FAILURE_RETRY(::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB)) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        fail("Cannot lock file", path_);
    return false;
}

} // namespace zz::platform
