/// Files that the app reads back, as a damaged disk may leave them: the preferences (migrated), an older
/// installation's preferences (imported), the secure store, the Linux registry file, "master.key" and the cookie index
/// in an auth folder. Each loads or gives its documented error, and what it then
/// writes reads back the same.

#include "async/clock.h"
#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/appwrite/auth/master_key.h"
#include "core/device/windows_dpapi.h"
#include "core/preferences/legacy_settings_migration.h"
#include "core/preferences/preferences_json.h"
#include "core/preferences/preferences_migration.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "core/storage/secure_storage.h"
#include "fuzz/require.h"
#include "platform/data_protection.h"
#include "platform/registry.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <set>

namespace {

using namespace zz;

using zz::fuzz::require;

/// In memory where there is such a folder, as every write is flushed to the disk.
const QTemporaryDir& folder() {
    static const QTemporaryDir instance(QDir("/dev/shm").exists() ? "/dev/shm/stored_file-XXXXXX" : QString());
    return instance;
}

/// Spins rather than sleeps between looks, as each input waits for a few file operations.
template <class T> T finish(Task<T> task) {
    while (!task.isDone()) {
        test::settle();
        QThread::yieldCurrentThread();
    }
    return task.result();
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
}

/// The raw value of a key, whatever its type.
std::optional<PreferenceValue> rawValue(const PreferencesStore& store, const QString& key) {
    const std::map<QString, PreferenceValue> values = store.values();
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

/// Whatever the migration makes of the file, in memory and on disk alike. It ends at version 1, or at the version
/// that the file already had when that is later; a failed run leaves the version as it was.
void readPreferences(const QByteArray& content) {
    const QString path = folder().filePath("preferences.json");
    writeFile(path, content);
    std::shared_ptr<PreferencesStore> store;
    try {
        store = std::make_shared<PreferencesStore>(path);
    } catch (const PreferencesFormatException&) {
        return;
    }
    const QString versionKey = "preferences_version";
    const std::map<QString, PreferenceValue> before = store->values();
    const std::optional<PreferenceValue> version = rawValue(*store, versionKey);
    try {
        finish(PreferencesMigration(store).migrate());
    } catch (const Error&) {
        require(rawValue(*store, versionKey) == version);
        require(finish(store->flush()));
        require(PreferencesStore(path).values() == store->values());
        return;
    }
    const qint64 was = version ? std::get<qint64>(*version) : 0;
    if (was >= 1) {
        require(store->values() == before);
    } else {
        require(store->getInt(versionKey) == 1);
        for (const char* gone : {"execute-config-as-is", "enable-tun", "set-system-proxy", "cron_profiles_update",
                                 "localDns-port", "remote-domain-dns-strategy", "direct-domain-dns-strategy"})
            require(!store->contains(gone));
    }
    const std::map<QString, PreferenceValue> migrated = store->values();
    finish(PreferencesMigration(store).migrate());
    require(store->values() == migrated);
    if (was < 1) {
        // The step itself does no harm when it runs again.
        finish(PreferencesVersion1Migration(store).migrate());
        require(store->values() == migrated);
    }
    require(finish(store->flush()));
    require(PreferencesStore(path).values() == migrated);
}

/// An older installation's preferences file: the members that the store lacks are added as they read, and nothing
/// that the store held changes.
void readLegacySettings(const QByteArray& content) {
    std::optional<Json> legacy = parseJson(content);
    if (!legacy || !legacy->is_object())
        return; // the import skips such a file
    const QString path = folder().filePath("current.json");
    writeFile(path, R"({"pref.service-mode":"vpn","pref.local-dns-port":53,"pref.region":["de"]})");
    const auto store = std::make_shared<PreferencesStore>(path);
    const std::map<QString, PreferenceValue> before = store->values();
    const int restored = finish(LegacySettingsMigration::applyLegacy(store, *legacy));
    const std::map<QString, PreferenceValue> after = store->values();
    for (const auto& [key, value] : before)
        require(after.contains(key) && after.at(key) == value);
    require(std::ssize(after) == std::ssize(before) + restored);
    std::set<QString> offered;
    for (const auto& [name, json] : legacy->items()) {
        const std::optional<QString> key = keyOfMember(name);
        const std::optional<PreferenceValue> value = preferenceFromJson(json);
        if (!key || !value || *key == LegacySettingsMigration::importedKey || before.contains(*key))
            continue;
        offered.insert(*key);
        require(after.contains(*key) && after.at(*key) == *value);
    }
    require(std::ssize(offered) == restored);
    require(finish(store->flush()));
    require(PreferencesStore(path).values() == after);
}

/// Protected as the store protects it, or as a damaged disk left it.
void readSecureStore(const QByteArray& content, bool protect) {
    const QString path = folder().filePath("secure_store.dat");
    writeFile(path, protect ? platform::protectData(content) : content);
    SecureStorage store(path);
    std::optional<QString> kept;
    try {
        kept = finish(store.read("selected_server"));
    } catch (const Error&) {
        require(!QFile::exists(path)); // a file that does not open is deleted
        return;
    }
    finish(store.write("last_active_endpoint", "https://x.test"));
    require(finish(store.read("last_active_endpoint")) == "https://x.test");
    require(finish(store.read("selected_server")) == kept);
}

/// Every member of the file that names a value reads as that value, and writing one changes no other.
void readRegistry(const QByteArray& content) {
    const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + "/ZizuvideZEZ/registry.json";
    writeFile(path, content);
    const QJsonObject members = QJsonDocument::fromJson(content).object();
    int checked = 0;
    for (auto member = members.begin(); member != members.end() && checked < 8; ++member) {
        const QString name = member.key();
        const qsizetype bar = name.indexOf('|');
        const bool user = name.startsWith(u"hkcu\\");
        if (name != name.toLower() || bar < 0 || (!user && !name.startsWith(u"hklm\\")))
            continue;
        ++checked;
        const platform::RegistryKey key{
            user ? platform::RegistryRoot::currentUser : platform::RegistryRoot::localMachine, name.mid(5, bar - 5)};
        const QString valueName = name.sliced(bar + 1);
        const QJsonValue value = member.value();
        require(platform::readRegistryText(key, valueName) ==
                (value.isString() ? std::optional(value.toString()) : std::nullopt));
        if (const auto number = platform::readRegistryNumber(key, valueName))
            require(value.isDouble() && value.toDouble() == double(*number));

        platform::writeRegistryNumber(key, valueName, 7);
        require(platform::readRegistryNumber(key, valueName) == 7u);
        QJsonObject changed = members;
        changed.insert(name, 7);
        QFile file(path);
        require(file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).object() == changed);
        writeFile(path, content);
    }
}

/// A key file that holds a key gives it; any other gives a new key, and neither throws.
void readMasterKey(const QByteArray& content, bool protect) {
    const QString authFolder = folder().filePath("auth");
    QDir(authFolder).removeRecursively();
    QFile::remove(folder().filePath("keys.dat"));
    writeFile(authFolder + '/' + auth::keyFileName, protect ? WindowsDpapi::protect(content).value() : content);
    const auto store = std::make_shared<SecureStorage>(folder().filePath("keys.dat"));
    const auth::MasterKey key = finish(auth::resolveMasterKey(systemClock(), store, authFolder, {}));
    require(key.bytes.size() == auth::masterKeySize);
    if (content.size() == auth::masterKeySize)
        require(key.bytes == content && key.source == "local");
    else
        require(key.source == "new" || (key.source == "local" && WindowsDpapi::unprotect(content) == key.bytes));
    // Both copies now hold it.
    const auto again = finish(auth::resolveMasterKey(systemClock(), store, authFolder, {}));
    require(again.bytes == key.bytes && again.source == "os-store");
}

/// The cookie index as text, and as the auth folder keeps it: its date counts only when the master key opens it and
/// it holds a list.
void readIndex(const QByteArray& content, bool asFile) {
    using namespace zz::backend;
    const QString dir = folder().filePath("index");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QByteArray key(auth::masterKeySize, 'k');
    const auth::AuthEntries entries(dir, key);
    std::optional<QString> text;
    if (asFile) {
        writeFile(entries.fileOf(indexKey), content);
        text = entries.decode(content);
    } else {
        text = decodeUtf8Lossy(content);
        for (const StrayItems stray : {StrayItems::skipped, StrayItems::emptyTheList}) {
            const QStringList hosts = parseIndex(*text, stray);
            require(parseIndex(formatIndex(hosts), stray) == hosts);
        }
        entries.write(indexKey, *text);
        require(entries.read(indexKey) == text);
    }
    const std::optional<QDateTime> stamp = auth::indexStamp(dir, key);
    require(!auth::indexStamp(dir, QByteArray(auth::masterKeySize, 'o')));
    if (!text) {
        require(!stamp);
        return;
    }
    const std::optional<Json> json = parseJson(text->toUtf8());
    require(stamp.has_value() == (json && json->is_array()));
    if (stamp)
        require(*stamp == QFileInfo(entries.fileOf(indexKey)).lastModified());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("XDG_CONFIG_HOME", folder().filePath("config").toUtf8());
    setProcessSettings(loopbackSettings());
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    switch (data[0] % 9) {
    case 0:
        return readPreferences(content), 0;
    case 1:
    case 2:
        return readSecureStore(content, data[0] % 9 == 1), 0;
    case 3:
        return readRegistry(content), 0;
    case 4:
    case 5:
        return readMasterKey(content, data[0] % 9 == 4), 0;
    case 6:
    case 7:
        return readIndex(content, data[0] % 9 == 7), 0;
    default:
        return readLegacySettings(content), 0;
    }
}
