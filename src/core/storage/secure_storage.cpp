#include "core/storage/secure_storage.h"

#include "async/background.h"
#include "async/gated_change.h"
#include "base/json.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "platform/data_protection.h"
#include "platform/files.h"

namespace zz {
namespace {

/// What an operation works on, on a worker.
struct StoreFile {
    QString path;
    SecureStorage::Protection protection;
    std::shared_ptr<const StoreGate> gate;
};

Json decode(const QByteArray& blob, const SecureStorage::Protection& protection) {
    const std::optional<Json> json = parseJson(protection.unprotect(blob));
    if (!json || !json->is_object())
        throw Error("the secure store holds no JSON object");
    Json entries = Json::object();
    for (const auto& [key, value] : json->items()) {
        if (value.is_string())
            entries[key] = value;
    }
    return entries;
}

Json load(const StoreFile& file) {
    const std::optional<QByteArray> blob = platform::readFile(file.path);
    try {
        return blob ? decode(*blob, file.protection) : Json::object();
    } catch (const Error&) {
        platform::removeFile(file.path);
        throw;
    }
}

void save(const StoreFile& file, const Json& entries) {
    platform::writeFileAtomically(file.path, file.protection.protect(dumpJson(entries)),
                                  platform::FileAccess::ownerOnly, platform::RefusedRename::fail, file.gate.get());
}

} // namespace

SecureStorage::Protection SecureStorage::systemProtection() {
    return {.protect = [](QByteArrayView plain) { return platform::protectData(plain); },
            .unprotect = [](QByteArrayView blob) { return platform::unprotectData(blob); }};
}

SecureStorage::SecureStorage(QString path, Protection protection)
    : path_(std::move(path)), protection_(std::move(protection)),
      gate_(std::make_shared<StoreGate>("secure store",
                                        [](const QString& warning) { Logger("secureStorage").warning(warning); })) {}

QString SecureStorage::defaultPath() {
    // Saving creates the folder. Failing here would pass for a failure of the network at the start.
    return applicationSupportPath() + "/secure_store.dat";
}

std::shared_ptr<SecureStorage> SecureStorage::shared() {
    static std::shared_ptr<SecureStorage> instance;
    if (const QString path = defaultPath(); !instance || instance->path_ != path)
        instance = std::make_shared<SecureStorage>(path);
    return instance;
}

template <class F> auto SecureStorage::enqueue(F operation) {
    return queue_.add([operation, file = StoreFile{path_, protection_, gate_}] {
        return runInBackground([=] { return operation(file); });
    });
}

template <class F> Task<> SecureStorage::enqueueChange(QString what, F operation) {
    return addGatedChange(queue_, gate_, std::move(what),
                          [operation, file = StoreFile{path_, protection_, gate_}] { operation(file); });
}

Task<std::optional<QString>> SecureStorage::read(QString key) {
    return enqueue([key](const StoreFile& file) -> std::optional<QString> {
        try {
            return asText(member(load(file), key.toStdString()));
        } catch (const platform::FileSystemException&) {
            return std::nullopt;
        }
    });
}

Task<> SecureStorage::write(QString key, QString value) {
    return enqueueChange("a write of [" + key + "]", [key, value](const StoreFile& file) {
        Json entries = load(file);
        entries[key.toStdString()] = value;
        save(file, entries);
    });
}

Task<> SecureStorage::delete_(QString key) {
    return enqueueChange("a deletion of [" + key + "]", [key](const StoreFile& file) {
        if (Json entries = load(file); entries.erase(key.toStdString()) > 0)
            save(file, entries);
    });
}

Task<> SecureStorage::flush() {
    return queue_.add([] { return completed(); });
}

Task<> SecureStorage::close() {
    gate_->close();
    return flush();
}

Task<> SecureStorage::deleteAll() {
    return enqueue([](const StoreFile& file) {
        platform::removeFile(file.path);
        platform::removeFile(platform::temporaryNameOf(file.path)); // What a killed write left holds the secrets too.
    });
}

const Provider<std::shared_ptr<SecureStorage>> secureStorageProvider("secureStorageProvider",
                                                                     [](Ref) { return SecureStorage::shared(); });

} // namespace zz
