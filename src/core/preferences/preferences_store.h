/// The key-value store behind every setting that outlives a run: one JSON file, held in memory once loaded.
#pragma once

#include "async/task.h"
#include "base/store_gate.h"

#include <QStringList>

#include <map>
#include <memory>
#include <variant>

namespace zz {

using PreferenceValue = std::variant<QString, bool, qint64, double, QStringList>;

/// The file's content cannot be loaded, and never will be.
class PreferencesFormatException : public Error {
public:
    using Error::Error;
};

/// A value is not of the type that was asked for.
class PreferenceTypeException : public Error {
public:
    using Error::Error;
};

/// Reads are lookups in memory. A change alters memory at once; the file follows in the background, in the order of
/// the changes, and the change's task gives whether it was written. A change that was not stays in memory and reaches
/// the file with the next one. For the UI thread only.
class PreferencesStore {
public:
    /// Stands before every key in the file. Members without it are not the store's, and are kept as they are.
    static constexpr QStringView keyPrefix = u"pref.";
    static constexpr QStringView fileName = u"preferences.json";

    /// In the application-support folder.
    static QString defaultPath();

    /// The process's store, loaded by the first call; also for code that runs before any provider exists.
    /// Throws what the constructor throws, and the next call tries again.
    static std::shared_ptr<PreferencesStore> open();

    /// Loads a store of its own. Throws `PreferencesFormatException`, or the error of reading the file.
    explicit PreferencesStore(QString path);
    ~PreferencesStore();

    bool contains(const QString& key) const;

    /// Every value by its key, without the prefix.
    std::map<QString, PreferenceValue> values() const;

    /// Each gives none for a missing key, and throws `PreferenceTypeException` for a value of another type.
    std::optional<PreferenceValue> get(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    /// `fallback` for a missing key and for a value of another type.
    template <class T> T valueOr(const QString& key, T fallback) const {
        try {
            const std::optional<PreferenceValue> value = get(key);
            return value && std::holds_alternative<T>(*value) ? std::get<T>(*value) : fallback;
        } catch (const PreferenceTypeException&) {
            return fallback;
        }
    }

    /// A real that is not finite gives false and changes nothing: JSON cannot hold it.
    Task<bool> set(const QString& key, const PreferenceValue& value);
    Task<bool> setString(const QString& key, const QString& value) { return set(key, value); }
    Task<bool> setBool(const QString& key, bool value) { return set(key, value); }
    Task<bool> setBool(const QString& key, const char* value) = delete;
    Task<bool> setInt(const QString& key, qint64 value) { return set(key, value); }
    Task<bool> setDouble(const QString& key, double value) { return set(key, value); }
    Task<bool> setStringList(const QString& key, const QStringList& value) { return set(key, value); }

    Task<bool> remove(const QString& key);
    /// Sets several keys, or removes those without a value, in one write: the file has all of it or none.
    Task<bool> change(const std::vector<std::pair<QString, std::optional<PreferenceValue>>>& changes);
    Task<bool> clear();

    /// From now on a change of any other key than `allowed` gives false and changes nothing, in memory or in the file:
    /// for a process that has wiped its settings and is about to end.
    void seal(QStringList allowed = {});
    /// For a wipe that failed, after which the process runs on.
    void unseal() { allowedWhenSealed_.reset(); }

    /// For a wipe of the app's data, before it deletes the file: seals the store, and the writes of the changes made
    /// before, which hold the earlier user's settings, write nothing from now on, also one that is under way; each
    /// gives false. Changes that the seal lets through, later, are written.
    void close();

    /// Ends when every change made so far has reached the file or failed to. Await it before ending the process.
    Task<bool> flush() const { return lastWrite_; }

private:
    struct Members;

    Task<bool> save();

    QString path_;
    std::unique_ptr<Members> members_;
    std::optional<QStringList> allowedWhenSealed_;
    /// Of the changes since the last `close`. Shared with the workers, which may outlive the store.
    std::shared_ptr<StoreGate> gate_;
    Task<bool> lastWrite_ = completed(true);
};

/// Waits for a change and throws when it did not reach the file: for a caller whose task must then fail.
Task<> requireWritten(Task<bool> change);

} // namespace zz
