#include "features/support/support_chat_storage.h"

#include "async/background.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "core/utils/safe_delete.h"
#include "helpdesk_sdk/store/box.h"
#include "platform/files.h"

#include <QStandardPaths>

namespace zz {
namespace {

/// Empty until `install` has succeeded.
QString installedFolder;

void warn(const QString& prefix) {
    Logger::app().warning(prefix + errorText(std::current_exception()));
}

QString documentsFolder() {
    return requireAbsolute(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

std::optional<QString> legacyFolder(const QString& chatFolder) {
    try {
        const QDir documents(documentsFolder());
        if (documents.exists() && documents != QDir(chatFolder))
            return documents.path();
    } catch (...) {
        warn("Support chat legacy dir lookup failed: ");
    }
    return std::nullopt;
}

bool isLock(const QFileInfo& file) {
    return file.fileName().toLower().endsWith(".lock");
}

/// A box's file or its lock, by its name in lower case.
bool isBoxName(const QString& name) {
    return name.startsWith("chatwoot") && (name.endsWith(helpdesk::boxFileExtension) || name.endsWith(".lock"));
}

bool isBoxFile(const QFileInfo& file) {
    return isBoxName(file.fileName().toLower()) && !isLink(file) && file.isFile();
}

QFileInfoList boxFiles(const QString& folder) {
    try {
        QFileInfoList files = listEntries(folder);
        files.removeIf(std::not_fn(isBoxFile));
        return files;
    } catch (...) {
        warn("Support chat dir scan failed: ");
        return {};
    }
}

void moveFile(const QString& from, const QString& to) {
    try {
        platform::replaceFile(from, to);
    } catch (const platform::FileSystemException&) {
        // Documents are often on another drive.
        platform::writeFileAtomically(to, platform::readFile(from).value(), platform::FileAccess::ownerOnly);
        platform::removeFile(from);
    }
}

} // namespace

QString SupportChatStorage::directory() {
    return applicationSupportPath() + "/chatwoot";
}

QString SupportChatStorage::location() {
    if (!installedFolder.isEmpty())
        return installedFolder;
    try {
        return documentsFolder();
    } catch (...) {
        // The store must open somewhere, and never relative to whatever the working folder is.
        warn("Support chat legacy dir lookup failed: ");
        return directory();
    }
}

Task<> SupportChatStorage::install() {
    try {
        const QString folder = directory();
        if (folder == installedFolder)
            co_return;
        co_await runInBackground([folder] {
            platform::createFolders(folder);
            if (const auto legacy = legacyFolder(folder))
                migrateBoxes(*legacy, folder);
        });
        installedFolder = folder;
        Logger::app().debug("Support chat storage: " + folder);
    } catch (...) {
        warn("Support chat storage init failed: ");
    }
}

int SupportChatStorage::migrateBoxes(const QString& from, const QString& to) {
    int moved = 0;
    for (const QFileInfo& file : boxFiles(from)) {
        try {
            if (const QString target = to + '/' + file.fileName(); isLock(file) || QFileInfo(target).isFile()) {
                platform::removeFile(file.filePath());
            } else {
                moveFile(file.filePath(), target);
                ++moved;
            }
        } catch (...) {
            warn("Support chat cache migration failed for " + file.fileName() + ": ");
        }
    }
    if (moved > 0)
        Logger::app().info("Support chat cache moved from documents: " + QString::number(moved) + " file(s)");
    return moved;
}

bool SupportChatStorage::isStoreFile(const QString& name) {
    return isBoxName(platform::finalNameOf(name).toLower());
}

Task<> SupportChatStorage::deleteLegacyBoxes() {
    try {
        co_await runInBackground([folder = directory()] {
            const auto legacy = legacyFolder(folder);
            for (const QFileInfo& file : legacy ? boxFiles(*legacy) : QFileInfoList()) {
                try {
                    platform::removeFile(file.filePath());
                } catch (...) {
                    warn("Support chat legacy box delete failed: ");
                }
            }
        });
    } catch (...) {
        warn("Support chat legacy cleanup failed: ");
    }
}

} // namespace zz
