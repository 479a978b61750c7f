#include "platform/files.h"

#include "base/store_gate.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <mutex>

namespace zz::platform {

void createFolders(const QString& path) {
    std::error_code error;
    std::filesystem::create_directories(QFileInfo(path).filesystemAbsoluteFilePath(), error);
    if (error)
        throw FileSystemException("Cannot create folder", path, error.value());
}

bool removeStrayEntry(const QString& path) {
    const std::filesystem::path name = QFileInfo(path).filesystemAbsoluteFilePath();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
    if (error || !(std::filesystem::is_directory(status) || std::filesystem::is_other(status)))
        return false;
    // A folder goes only when empty.
    return std::filesystem::remove(name, error) && !error;
}

void openReplacingStrayEntry(std::optional<OutputFile>& file, const QString& path, OutputFile::Mode mode,
                             FileAccess access) {
    try {
        file.emplace(path, mode, access);
    } catch (const FileSystemException&) {
        if (!removeStrayEntry(path))
            throw;
        file.emplace(path, mode, access);
    }
}

namespace {

struct {
    std::mutex mutex;
    std::function<void(const QString&)> handler;
} replacedLinks;

} // namespace

void onReplacedLink(std::function<void(const QString& path)> handler) {
    const std::scoped_lock lock(replacedLinks.mutex);
    replacedLinks.handler = std::move(handler);
}

void reportReplacedLink(const QString& path) {
    std::function<void(const QString&)> handler;
    {
        const std::scoped_lock lock(replacedLinks.mutex);
        handler = replacedLinks.handler;
    }
    if (handler)
        handler(path);
}

namespace {

void writeFlushed(const QString& path, OutputFile::Mode mode, QByteArrayView content, FileAccess access) {
    OutputFile file(path, mode, access);
    file.write(content);
    file.flushToDisk();
}

} // namespace

void writeFileAtomically(const QString& path, QByteArrayView content, FileAccess access, RefusedRename refused,
                         const StoreGate* gate) {
    const auto requireOpen = [gate] {
        if (gate)
            gate->requireOpen();
    };
    const QString temporary = temporaryNameOf(path);
    // Not even the folders come back once the store is closed.
    requireOpen();
    createFolders(QFileInfo(path).absolutePath());
    removeFile(temporary); // A leftover would keep its own access rights, and a planted link would be followed.
    try {
        writeFlushed(temporary, OutputFile::Mode::createNew, content, access);
        // Writing may have taken long enough for a wipe to begin and delete the file's folder.
        requireOpen();
        try {
            replaceFile(temporary, path);
        } catch (const FileSystemException&) {
            // No file can replace a folder, so a junction or a folder link at the name refuses the rename.
            if (removeFolderLink(path)) {
                reportReplacedLink(path);
                replaceFile(temporary, path);
                return;
            }
            if (refused == RefusedRename::fail)
                throw;
            writeFlushed(path, OutputFile::Mode::truncate, content, access);
            QFile::remove(temporary);
        }
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

} // namespace zz::platform
