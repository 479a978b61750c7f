#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace zz::platform {

void createFolders(const QString& path) {
    std::error_code error;
    std::filesystem::create_directories(QFileInfo(path).filesystemAbsoluteFilePath(), error);
    if (error)
        throw FileSystemException("Cannot create folder", path, error.value());
}

void writeFileAtomically(const QString& path, QByteArrayView content, FileAccess access) {
    const QString temporary = temporaryNameOf(path);
    createFolders(QFileInfo(path).absolutePath());
    removeFile(temporary); // A leftover would keep its own access rights, and a planted link would be followed.
    try {
        {
            OutputFile file(temporary, OutputFile::Mode::createNew, access);
            file.write(content);
            file.flushToDisk();
        }
        replaceFile(temporary, path);
    } catch (const FileSystemException&) {
        QFile::remove(temporary);
        throw;
    }
}

} // namespace zz::platform
