/// Files that the app reads back, as a damaged disk may leave them: the preferences (migrated), the secure store, the
/// Linux registry file, "master.key" and the cookie index. Each loads or gives its documented error, and what it then
/// writes reads back the same.

#include "async/clock.h"
#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/appwrite/auth/master_key.h"
#include "core/device/windows_dpapi.h"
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

/// Whatever the migration makes of the file, in memory and on disk alike.
void readPreferences(const QByteArray& content) {
    const QString path = folder().filePath("preferences.json");
    writeFile(path, content);
    std::shared_ptr<PreferencesStore> store;
    try {
        store = std::make_shared<PreferencesStore>(path);
    } catch (const PreferencesFormatException&) {
        return;
    }
    try {
        finish(PreferencesMigration(store).migrate());
    } catch (const Error&) {
        // A mistyped value: the version stays as it was.
    }
    require(finish(store->flush()));
    require(PreferencesStore(path).values() == store->values());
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

void readIndex(const QByteArray& content) {
    using namespace zz::backend;
    const QString text = decodeUtf8Lossy(content);
    for (const StrayItems stray : {StrayItems::skipped, StrayItems::emptyTheList}) {
        const QStringList hosts = parseIndex(text, stray);
        require(parseIndex(formatIndex(hosts), stray) == hosts);
    }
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
    switch (data[0] % 7) {
    case 0:
        return readPreferences(content), 0;
    case 1:
    case 2:
        return readSecureStore(content, data[0] % 7 == 1), 0;
    case 3:
        return readRegistry(content), 0;
    case 4:
    case 5:
        return readMasterKey(content, data[0] % 7 == 4), 0;
    default:
        return readIndex(content), 0;
    }
}
