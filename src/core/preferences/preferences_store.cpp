#include "core/preferences/preferences_store.h"

#include "async/background.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "core/preferences/preferences_json.h"
#include "platform/files.h"

#include <cmath>

namespace zz {
namespace {

Json load(const QString& path) {
    const QByteArray content = platform::readFile(path).value_or(QByteArray());
    if (content.isEmpty())
        return Json::object();
    std::optional<Json> json = parseJson(content);
    if (!json)
        throw PreferencesFormatException("the preferences file is not valid JSON");
    if (!json->is_object())
        return Json::object();
    if (std::ranges::any_of(*json, [](const Json& value) { return value.is_null(); }))
        throw PreferencesFormatException("the preferences file holds a null value");
    return std::move(*json);
}

std::shared_ptr<StoreGate> newGate() {
    return std::make_shared<StoreGate>("preferences store",
                                       [](const QString& warning) { Logger("preferences").warning(warning); });
}

Task<bool> writeAfter(Task<bool> previous, QString path, QByteArray content, std::shared_ptr<const StoreGate> gate) {
    if (!previous.isDone())
        co_await attempt(previous); // Whatever became of it, this write is a write of its own.
    // The store may have been closed while this waited for its turn.
    if (gate->refusal("a write of the preferences"))
        co_return false;
    try {
        co_await runInBackground([path, content, gate] {
            platform::writeFileAtomically(path, content, platform::FileAccess::inherited, platform::RefusedRename::fail,
                                          gate.get());
        });
        co_return true;
    } catch (const platform::FileSystemException&) {
        Logger("preferences").warning("error writing preferences", std::current_exception());
    } catch (const StoreClosedException&) {
        Logger("preferences").warning("refusing a write of the preferences: " + errorText(std::current_exception()));
    }
    co_return false;
}

[[noreturn]] void failOnType(const QString& key) {
    throw PreferenceTypeException("the value of [" + key + "] is of another type");
}

template <class T> std::optional<T> getAs(const PreferencesStore& store, const QString& key) {
    const auto value = store.get(key);
    if (!value)
        return std::nullopt;
    if (!std::holds_alternative<T>(*value))
        failOnType(key);
    return std::get<T>(*value);
}

} // namespace

struct PreferencesStore::Members {
    Json object;
};

QString PreferencesStore::defaultPath() {
    return applicationSupportFolder() + u'/' + fileName.toString();
}

std::shared_ptr<PreferencesStore> PreferencesStore::open() {
    static std::shared_ptr<PreferencesStore> shared;
    if (const QString path = defaultPath(); !shared || shared->path_ != path)
        shared = std::make_shared<PreferencesStore>(path);
    return shared;
}

PreferencesStore::PreferencesStore(QString path)
    : path_(std::move(path)), members_(std::make_unique<Members>(load(path_))), gate_(newGate()) {}

PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::contains(const QString& key) const {
    return members_->object.contains(memberOfKey(key));
}

std::map<QString, PreferenceValue> PreferencesStore::values() const {
    std::map<QString, PreferenceValue> result;
    for (const auto& [name, json] : members_->object.items()) {
        const auto key = keyOfMember(name);
        if (const auto value = preferenceFromJson(json); key && value)
            result.emplace(*key, *value);
    }
    return result;
}

std::optional<PreferenceValue> PreferencesStore::get(const QString& key) const {
    const Json& json = member(members_->object, memberOfKey(key));
    auto value = preferenceFromJson(json);
    if (!value && !json.is_null())
        failOnType(key);
    return value;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    return getAs<QString>(*this, key);
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    return getAs<bool>(*this, key);
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    return getAs<qint64>(*this, key);
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
    return getAs<double>(*this, key);
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
    return getAs<QStringList>(*this, key);
}

Task<bool> PreferencesStore::set(const QString& key, const PreferenceValue& value) {
    return change({{key, value}});
}

Task<bool> PreferencesStore::remove(const QString& key) {
    return change({{key, std::nullopt}});
}

Task<bool> PreferencesStore::change(const std::vector<std::pair<QString, std::optional<PreferenceValue>>>& changes) {
    for (const auto& [key, value] : changes) {
        if (allowedWhenSealed_ && !allowedWhenSealed_->contains(key)) {
            Logger("preferences").warning("refusing a change of [" + key + "]: the settings have been wiped");
            return completed(false);
        }
        if (const auto* real = value ? std::get_if<double>(&*value) : nullptr; real && !std::isfinite(*real)) {
            Logger("preferences").warning("refusing a non-finite value for [" + key + "]");
            return completed(false);
        }
    }
    for (const auto& [key, value] : changes) {
        if (value)
            members_->object[memberOfKey(key)] = preferenceToJson(*value);
        else
            members_->object.erase(memberOfKey(key));
    }
    return save();
}

Task<bool> PreferencesStore::clear() {
    if (allowedWhenSealed_)
        return completed(false);
    Json foreign = Json::object();
    for (const auto& [name, json] : members_->object.items()) {
        if (!keyOfMember(name))
            foreign[name] = json;
    }
    members_->object = std::move(foreign);
    return save();
}

void PreferencesStore::seal(QStringList allowed) {
    allowedWhenSealed_ = std::move(allowed);
}

void PreferencesStore::close() {
    seal();
    gate_->close();
    gate_ = newGate();
}

Task<bool> PreferencesStore::save() {
    return lastWrite_ = writeAfter(lastWrite_, path_, dumpJson(members_->object), gate_);
}

Task<> requireWritten(Task<bool> change) {
    if (!co_await change)
        throw Error("the preferences file could not be written");
}

} // namespace zz
