/// Files that the app reads back, as a damaged disk may leave them: the preferences (migrated), an older
/// installation's preferences (imported), the secure store, the Linux registry file, "master.key" and the cookie index
/// in an auth folder, "device.id", the local socket's name that a later start reads, and the plain cookie files that
/// older versions left in Documents. Each loads or gives its documented error, and what it then writes reads back the
/// same.

#include "async/clock.h"
#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/appwrite/auth/legacy_cookies.h"
#include "core/appwrite/auth/master_key.h"
#include "core/device/device_identity.h"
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
#include "platform/single_instance.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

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

QByteArray readBack(const QString& path) {
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

/// The device id from the file that keeps one for a machine without an id of its own: that of the text that the file
/// holds, or, where it holds none, of a new one that the file then keeps. A machine id comes first and leaves the file
/// alone. A later start gives the same id.
void readDeviceId(const QByteArray& content, bool machineHasId) {
    const QString authFolder = folder().filePath("device");
    const QString path = authFolder + "/device.id";
    writeFile(path, content);
    const auto start = [&] {
        DeviceIdentity identity(
            {.machineId = [machineHasId] { return machineHasId ? std::optional<QString>("guid") : std::nullopt; },
             .authFolder = [authFolder] { return authFolder; }});
        return finish(identity.get());
    };
    const auto idOf = [](const QString& raw) {
        return QString::fromLatin1(
            QCryptographicHash::hash((processSettings()->app.deviceIdPrefix + raw).toUtf8(), QCryptographicHash::Sha256)
                .toHex());
    };
    const std::optional<QString> id = start();
    const QString kept = decodeUtf8(readBack(path)).value_or(QString());
    const QString held = decodeUtf8(content).value_or(QString()).trimmed();
    if (machineHasId)
        require(id == idOf("win:guid") && readBack(path) == content);
    else if (!held.isEmpty())
        require(id == idOf(held) && readBack(path) == content);
    else
        require(!QUuid::fromString(kept).isNull() && id == idOf(kept));
    require(start() == id);
}

/// A first start that runs on a thread of its own, as it would in a process of its own, and keeps the messages of
/// later starts.
class FirstStart final : public QThread {
public:
    explicit FirstStart(QString folder) : folder_(std::move(folder)) {}

    QStringList messages() const {
        const QMutexLocker lock(&mutex_);
        return messages_;
    }

    std::optional<platform::SingleInstance::Claim> claim() const {
        const QMutexLocker lock(&mutex_);
        return claim_;
    }

private:
    void run() override {
        platform::SingleInstance instance(folder_);
        const platform::SingleInstance::Claim claim = instance.claim({});
        instance.onMessage([this](const QString& message) {
            const QMutexLocker lock(&mutex_);
            messages_ << message;
        });
        {
            const QMutexLocker lock(&mutex_);
            claim_ = claim;
        }
        exec();
    }

    const QString folder_;
    mutable QMutex mutex_;
    std::optional<platform::SingleInstance::Claim> claim_;
    QStringList messages_;
};

/// A start that cannot lock reads the socket's name that an earlier run left, whatever it holds, and runs as the first
/// when nothing answers there.
void readChannelWithoutLock(const QByteArray& content) {
    const QString instanceFolder = folder().filePath("unlocked");
    // A folder with something in it stays at the lock's name.
    QDir().mkpath(instanceFolder + "/instance.lock/kept");
    writeFile(instanceFolder + "/instance.channel", content);
    platform::SingleInstance instance(instanceFolder);
    require(instance.claim("zizuvidezez://home") == platform::SingleInstance::Claim::first);
    require(instance.lockProblem().has_value());
}

/// What an earlier run left as the socket's name, whatever it holds, gives way to that of the one that runs, so that
/// a later start reads it and hands its link over.
void readChannel(const QByteArray& content) {
    readChannelWithoutLock(content);
    const QString instanceFolder = folder().filePath("instance");
    writeFile(instanceFolder + "/instance.channel", content);
    FirstStart first(instanceFolder);
    first.start();
    while (!first.claim())
        QThread::yieldCurrentThread();
    require(first.claim() == platform::SingleInstance::Claim::first);

    const QString link = "zizuvidezez://home";
    require(platform::SingleInstance(instanceFolder).claim(link) == platform::SingleInstance::Claim::handedOver);
    while (first.messages().isEmpty())
        QThread::yieldCurrentThread();
    require(first.messages() == QStringList{link});
    first.quit();
    first.wait();
}

/// A plain cookie file of an older version, as the jar's index or as the cookies of a host, beside an index, and an
/// entry of the same key that the auth folder may already hold. A text is imported and then the plain files go: an
/// index joins the hosts of the entry, cookies are taken unless the entry has some. An empty file is passed over, and
/// one that is no UTF-8 keeps every plain file for the next start.
void readLegacyCookies(const QByteArray& content, bool asIndex, bool held) {
    using namespace zz::backend;
    const QString jar = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/cookies";
    require(jar.startsWith(folder().path() + '/')); // never the user's own
    const QString dir = folder().filePath("legacy-auth");
    QDir(jar).removeRecursively();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const auth::AuthEntries entries(dir, QByteArray(auth::masterKeySize, 'k'));
    const QString key = asIndex ? QString(indexKey) : "zz-api.test";
    const QString before = asIndex ? formatIndex({"a.test", "zz-api.test"}) : "[]";
    if (held)
        entries.write(key, before);
    writeFile(jar + '/' + key, content);
    if (!asIndex)
        writeFile(jar + '/' + indexKey, "[\"zz-api.test\"]");

    auth::migrateLegacyCookies(entries);
    const std::optional<QString> text = decodeUtf8(content);
    if (!text) {
        require(readBack(jar + '/' + key) == content);
        require(entries.read(key) == (held ? std::optional(before) : std::nullopt));
        return;
    }
    require(!QFileInfo::exists(jar));
    const std::optional<QString> entry = entries.read(key);
    if (text->isEmpty() || (held && !asIndex)) {
        require(entry == (held ? std::optional(before) : std::nullopt));
    } else if (!asIndex) {
        require(entry == text);
    } else {
        const QStringList hosts = parseIndex(entry.value(), StrayItems::skipped);
        QStringList expected = parseIndex(*text, StrayItems::emptyTheList);
        if (held)
            expected += parseIndex(before, StrayItems::skipped);
        require(QSet(hosts.begin(), hosts.end()) == QSet(expected.begin(), expected.end()));
        require(hosts.size() == QSet(hosts.begin(), hosts.end()).size());
    }
    // Nothing is left to import a second time.
    auth::migrateLegacyCookies(entries);
    require(entries.read(key) == entry);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("XDG_CONFIG_HOME", folder().filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", folder().filePath("data").toUtf8());
    writeFile(folder().filePath("config/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR=\"" + folder().filePath("documents").toUtf8() + "\"\n");
    QDir().mkpath(folder().filePath("documents"));
    setProcessSettings(loopbackSettings());
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const int row = data[0] % 16;
    switch (row) {
    case 0:
        return readPreferences(content), 0;
    case 1:
    case 2:
        return readSecureStore(content, row == 1), 0;
    case 3:
        return readRegistry(content), 0;
    case 4:
    case 5:
        return readMasterKey(content, row == 4), 0;
    case 6:
    case 7:
        return readIndex(content, row == 7), 0;
    case 8:
        return readLegacySettings(content), 0;
    case 9:
    case 10:
        return readDeviceId(content, row == 10), 0;
    case 12:
    case 13:
    case 14:
    case 15:
        return readLegacyCookies(content, row % 2 == 0, row >= 14), 0;
    default:
        return readChannel(content), 0;
    }
}
