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
        return always; // emptied once it is known to be no other file's too
    case OutputFile::Mode::append:
    case OutputFile::Mode::lock: // writable, as some file systems lock only a file that is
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

/// Opens a plain file only. A fifo would block the open until someone opened its other end, so nothing waits: a special
/// file fails at once, as a file that cannot be made would.
int openPlainFile(const QByteArray& name, int flags, mode_t mode, struct stat& status) {
    const int file = ::open(name.constData(), flags | O_NONBLOCK, mode);
    if (file < 0)
        return file;
    int code = 0;
    if (::fstat(file, &status) != 0)
        code = errno;
    else if (!S_ISREG(status.st_mode))
        code = ENXIO;
    else if (::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK) != 0)
        code = errno;
    if (code == 0)
        return file;
    ::close(file);
    errno = code;
    return -1;
}

/// A link at the name, or a file that has other names too (a hard link) unless it is opened only for its lock, is
/// removed and made a plain file once; `O_EXCL` refuses either by itself.
int openForWriting(const QString& path, OutputFile::Mode mode, FileAccess access) {
    const QByteArray name = QFile::encodeName(path);
    for (bool replaced = false;; replaced = true) {
        struct stat status{};
        const int file = openPlainFile(name, openFlags(mode),
                                       access == FileAccess::ownerOnly ? ownerOnlyMode : inheritedMode, status);
        if (file >= 0 && (status.st_nlink <= 1 || mode == OutputFile::Mode::lock)) {
            if (mode == OutputFile::Mode::truncate && ::ftruncate(file, 0) != 0) {
                const int code = errno;
                ::close(file);
                throw FileSystemException("Cannot empty file", path, code);
            }
            return file;
        }
        if (file >= 0) {
            ::close(file);
            if (replaced) {
                errno = EMLINK;
                fail("Cannot open file", path);
            }
        } else if (errno != ELOOP || replaced || !isLink(path)) {
            fail("Cannot open file", path);
        }
        removeFile(path);
        reportReplacedLink(path);
    }
}

} // namespace

std::optional<QByteArray> readFile(const QString& path) {
    struct stat status{};
    const int file = openPlainFile(QFile::encodeName(path), O_RDONLY | O_CLOEXEC, 0, status);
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

void openForReading(QFile& file) {
    struct stat status{};
    const int descriptor = openPlainFile(QFile::encodeName(file.fileName()), O_RDONLY | O_CLOEXEC, 0, status);
    if (descriptor < 0)
        fail("Cannot open file", file.fileName());
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw FileSystemException("Cannot open file", file.fileName(), EBADF);
    }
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

bool removeFolderLink(const QString& path) {
    // A rename replaces a link itself here, so this is left only with one that another cause kept in place.
    return isLink(path) && QFileInfo(path).isDir() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    if (!wasMissing())
        fail("Cannot delete file", path);
    return false;
}

FileIdentity identityOf(const QFile& file) {
    struct stat status{};
    if (::fstat(file.handle(), &status) != 0)
        fail("Cannot identify file", file.fileName());
    return {.volume = status.st_dev, .index = status.st_ino};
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

qint64 OutputFile::size() const {
    struct stat status{};
    if (::fstat(static_cast<int>(handle_), &status) != 0)
        fail("Cannot measure file", path_);
    return status.st_size;
}

bool OutputFile::tryLock() {
    if (TEMP_FAILURE_RETRY(::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB)) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        fail("Cannot lock file", path_);
    return false;
}

HeldFile::HeldFile(QString path) : path_(std::move(path)) {
    struct stat status{};
    handle_ = openPlainFile(QFile::encodeName(path_), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0, status);
    if (handle_ < 0)
        fail("Cannot open file", path_);
}

HeldFile::~HeldFile() {
    ::close(static_cast<int>(handle_));
}

} // namespace zz::platform
