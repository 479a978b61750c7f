#include "core/preferences/legacy_settings_migration.h"

#include "core/logger/logger.h"
#include "core/preferences/preferences_json.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>

#include <filesystem>

namespace zz {
namespace {

Json decodeFile(const QString& path) {
    std::optional<Json> json = parseJson(platform::readFile(path).value_or(QByteArray()));
    if (!json)
        throw PreferencesFormatException("the older preferences file is not valid JSON");
    return std::move(*json);
}

Task<bool> restore(PreferencesStore& preferences, const QString& key, const Json& json) {
    const auto value = preferenceFromJson(json);
    return value ? preferences.set(key, *value) : completed(false);
}

} // namespace

Task<> LegacySettingsMigration::run() {
    try {
        const auto preferences = PreferencesStore::open();
        if (preferences->getBool(importedKey).value_or(false))
            co_return;

        std::optional<int> restored;
        if (const auto file = findLegacyFile()) {
            if (Json json = decodeFile(*file); json.is_object())
                restored = co_await applyLegacy(preferences, std::move(json));
        }
        co_await requireWritten(preferences->setBool(importedKey, true));
        if (restored) {
            Logger::bootstrap().info(
                QString("[Settings] Restored %1 setting(s) from a previous data directory").arg(*restored));
        }
    } catch (...) {
        Logger::bootstrap().warning("[Settings] Legacy settings import failed", std::current_exception());
    }
}

Task<int> LegacySettingsMigration::applyLegacy(std::shared_ptr<PreferencesStore> preferences, Json object) {
    int restored = 0;
    for (const auto& [name, json] : object.items()) {
        const auto key = keyOfMember(name);
        if (!key || *key == importedKey || preferences->contains(*key))
            continue;
        if (co_await restore(*preferences, *key, json))
            ++restored;
    }
    co_return restored;
}

std::optional<QString> LegacySettingsMigration::findLegacyFile() {
    const QString appData = qEnvironmentVariable("APPDATA");
    if (appData.trimmed().isEmpty())
        return std::nullopt;

    const QFileInfo current(PreferencesStore::defaultPath());
    const QString belowParent = u'/' + current.dir().dirName() + u'/' + current.fileName();
    std::optional<QFileInfo> newest;
    // QDir would show a folder that it cannot list as empty, and the import would be settled for good.
    for (const auto& entry : std::filesystem::directory_iterator(QDir(appData).filesystemPath())) {
        const QFileInfo parent(entry.path());
        if (!parent.isDir() || parent.isSymLink() || parent.isJunction())
            continue;
        const QFileInfo candidate(parent.filePath() + belowParent);
        if (!candidate.isFile() || candidate == current)
            continue;
        if (!newest || candidate.lastModified() > newest->lastModified())
            newest = candidate;
    }
    return newest ? std::optional(newest->filePath()) : std::nullopt;
}

} // namespace zz
