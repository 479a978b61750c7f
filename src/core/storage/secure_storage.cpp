#include "core/storage/secure_storage.h"

#include "async/background.h"
#include "base/json.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "platform/data_protection.h"
#include "platform/files.h"

namespace zz {
namespace {

Json decode(const QByteArray& blob) {
    const std::optional<Json> json = parseJson(platform::unprotectData(blob));
    if (!json || !json->is_object())
        throw Error("the secure store holds no JSON object");
    Json entries = Json::object();
    for (const auto& [key, value] : json->items()) {
        if (value.is_string())
            entries[key] = value;
    }
    return entries;
}

Json load(const QString& path) {
    const std::optional<QByteArray> blob = platform::readFile(path);
    try {
        return blob ? decode(*blob) : Json::object();
    } catch (const Error&) {
        platform::removeFile(path);
        throw;
    }
}

void save(const QString& path, const Json& entries) {
    platform::writeFileAtomically(path, platform::protectData(dumpJson(entries)), platform::FileAccess::ownerOnly);
}

} // namespace

SecureStorage::SecureStorage(QString path)
    : path_(std::move(path)),
      gate_("secure store", [](const QString& warning) { Logger("secureStorage").warning(warning); }) {}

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
    return queue_.add([operation, path = path_] { return runInBackground([=] { return operation(path); }); });
}

Task<std::optional<QString>> SecureStorage::read(QString key) {
    return enqueue([key](const QString& path) -> std::optional<QString> {
        try {
            return asText(member(load(path), key.toStdString()));
        } catch (const platform::FileSystemException&) {
            return std::nullopt;
        }
    });
}

Task<> SecureStorage::write(QString key, QString value) {
    if (const ErrorPtr refused = gate_.refusal("a write of [" + key + "]"))
        return failed(refused);
    return enqueue([key, value](const QString& path) {
        Json entries = load(path);
        entries[key.toStdString()] = value;
        save(path, entries);
    });
}

Task<> SecureStorage::delete_(QString key) {
    return enqueue([key](const QString& path) {
        if (Json entries = load(path); entries.erase(key.toStdString()) > 0)
            save(path, entries);
    });
}

Task<> SecureStorage::close() {
    gate_.close();
    return queue_.add([] { return completed(); });
}

Task<> SecureStorage::deleteAll() {
    return enqueue([](const QString& path) {
        platform::removeFile(path);
        platform::removeFile(platform::temporaryNameOf(path)); // What a killed write left holds the secrets too.
    });
}

const Provider<std::shared_ptr<SecureStorage>> secureStorageProvider("secureStorageProvider",
                                                                     [](Ref) { return SecureStorage::shared(); });

} // namespace zz
