/// Where the cookie jar keeps its entries.
#pragma once

#include "async/task.h"

#include <QMap>

#include <functional>

namespace zz::backend {

class CookieStorage {
public:
    virtual ~CookieStorage() = default;

    /// Makes it ready, by creating its folder for example. Every client calls it.
    virtual Task<> init() = 0;
    /// None for an entry that is absent or unreadable.
    virtual Task<std::optional<QString>> read(QString key) = 0;
    virtual Task<> write(QString key, QString value) = 0;
    virtual Task<> delete_(QString key) = 0;

    /// What becomes of a stored value: a new one, or none to leave it as it is.
    using Change = std::function<std::optional<QString>(const QString& value)>;
    /// Passes the value of every entry that it holds through `change`, also of one that no index names. May run
    /// `change` on another thread. An entry that cannot be written does not spare the others.
    virtual Task<> changeEach(Change change) = 0;
};

/// Keeps the entries for the run, so that no session ever lies on disk unencrypted.
class MemoryCookieStorage : public CookieStorage {
public:
    Task<> init() override { return completed(); }
    Task<std::optional<QString>> read(QString key) override {
        return completed(entries.contains(key) ? std::optional(entries.value(key)) : std::nullopt);
    }
    Task<> write(QString key, QString value) override {
        entries.insert(key, value);
        return completed();
    }
    Task<> delete_(QString key) override {
        entries.remove(key);
        return completed();
    }
    Task<> changeEach(Change change) override {
        for (QString& value : entries) {
            if (std::optional<QString> changed = change(value))
                value = *std::move(changed);
        }
        return completed();
    }

    QMap<QString, QString> entries;
};

} // namespace zz::backend
