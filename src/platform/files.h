/// File operations that Qt cannot do safely: telling a missing file from an unreadable one, flushing to the disk,
/// replacing a file in one step. All of them block, may be called from any thread, and throw `FileSystemException`.
#pragma once

#include "platform/system_exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <functional>
#include <optional>

namespace zz {
class StoreGate;
}

namespace zz::platform {

class FileSystemException : public SystemException {
public:
    FileSystemException(const QString& action, const QString& path, qint64 code)
        : SystemException(action + ", path = '" + path + "'", code) {}
};

enum class FileAccess {
    inherited, ///< Whatever the folder gives to new files.
    ownerOnly, ///< The current user alone: mode 0600, or an access list that inherits nothing.
};

/// The whole file, or nothing when it does not exist. A file that exists and cannot be read throws.
std::optional<QByteArray> readFile(const QString& path);

/// Opens `file`, which is named already, for reading, as a plain file only: a special file at its name (a fifo, which
/// would hold the open until its other end opens) fails at once, as does a missing one.
void openForReading(QFile& file);

/// Where `writeFileAtomically` prepares the new content.
inline QString temporaryNameOf(const QString& path) {
    return path + ".tmp";
}

/// The file that the temporary file at `path` would replace, or `path` itself when it names none.
inline QString finalNameOf(const QString& path) {
    const QString suffix = temporaryNameOf({});
    return path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
}

/// What `writeFileAtomically` does when the rename over `path` is refused, as while a scanner holds the file.
enum class RefusedRename {
    fail,
    writeInPlace, ///< Writes and flushes `path` itself, which a kill during that write can leave torn.
};

/// The one way to save a file. Creates missing folders, writes the temporary file, flushes it to the disk and renames
/// it over `path`: after a failure, a kill or a power cut the file is either old or new. Writes to one path must not
/// overlap. A store's file passes its `gate` before anything is created, and again just before it is put in place; a
/// closed gate fails the write with `StoreClosedException`, and leaves neither a folder nor the temporary file.
void writeFileAtomically(const QString& path, QByteArrayView content, FileAccess access = FileAccess::inherited,
                         RefusedRename refused = RefusedRename::fail, const StoreGate* gate = nullptr);

/// Renames in one step, replacing a file at `to`.
void replaceFile(const QString& from, const QString& to);

/// Whether a link, a junction or a mount point stands at `path` itself, rather than what it leads to. Never throws:
/// what cannot be told counts as no link.
bool isLink(const QString& path);

/// Gives false when there was no such file.
bool removeFile(const QString& path);

/// Removes what stands at `path` in the place of a file, where that is safe: an empty folder, or a special file such as
/// a fifo. Never a plain file, a link's target or a folder with anything in it. Gives whether it removed something.
bool removeStrayEntry(const QString& path);

/// Removes a junction or a folder link that stands at `path`, never what it leads to. Gives false when none does.
bool removeFolderLink(const QString& path);

/// Creates the folder and its missing parents.
void createFolders(const QString& path);

/// Tells a file from every other on the machine for as long as it exists, whatever its name: its device and inode, or
/// its volume and file index on Windows. A file that is renamed keeps it; one put in its place has another.
struct FileIdentity {
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file that `file` has open.
FileIdentity identityOf(const QFile& file);

/// Who hears of each link that `OutputFile` found where its file should be, and replaced. Set it once, early: it may be
/// called from any thread, also while it is being called.
void onReplacedLink(std::function<void(const QString& path)> handler);
/// What `OutputFile` calls once it has replaced a link.
void reportReplacedLink(const QString& path);

/// The one way to open a file for writing. Unbuffered, and unlike a `QFile` on Windows, it can be renamed and deleted
/// while it is open. It never follows a link, a junction or a mount point at the last component of `path`: one found
/// there, also one that leads nowhere, is replaced by an empty plain file, and `onReplacedLink` hears of it. So a link
/// planted in the app's folders can neither redirect a write nor create a file elsewhere.
class OutputFile {
public:
    enum class Mode {
        createNew, ///< Fails when anything, even a link, has the name already.
        truncate,
        append,
        /// For `tryLock` alone: nothing may be written. So a plain file that has other names too is opened as it is,
        /// and its lock is the one that every name of it reaches.
        lock,
    };

    /// `access` applies only when the file is created.
    OutputFile(QString path, Mode mode, FileAccess access = FileAccess::inherited);
    ~OutputFile();
    Q_DISABLE_COPY_MOVE(OutputFile)

    /// Once this returns, the bytes survive the end of the process.
    void write(QByteArrayView bytes);

    /// Once this returns, they survive a power cut too.
    void flushToDisk();

    /// The length of the file that is open, which is not always the one that `path` led to before the open.
    [[nodiscard]] qint64 size() const;

    /// Takes the system's lock on the file, which lasts while it is open, however the process ends. Gives false when
    /// another process holds it.
    [[nodiscard]] bool tryLock();

private:
    QString path_;
    qintptr handle_;
};

/// A plain file held open for reading, so that nobody can write, rename or delete it while this lives: what was checked
/// through the handle is what the name leads to until then. It can still be read and started. A link at the name is
/// refused, as is anything but a plain file. On Linux the open only refuses links and special files: no process can be
/// denied a write or a rename there.
class HeldFile {
public:
    explicit HeldFile(QString path);
    ~HeldFile();
    Q_DISABLE_COPY_MOVE(HeldFile)

    const QString& path() const { return path_; }
    /// The system's handle: a HANDLE on Windows, a descriptor on Linux.
    qintptr handle() const { return handle_; }

private:
    QString path_;
    qintptr handle_;
};

/// Opens `file` at `path` as `OutputFile` does. What stands at that name and can go safely (`removeStrayEntry`), such
/// as a fifo or an empty folder, is replaced once: it holds nothing, and would fail every later open.
void openReplacingStrayEntry(std::optional<OutputFile>& file, const QString& path, OutputFile::Mode mode,
                             FileAccess access = FileAccess::inherited);

} // namespace zz::platform
