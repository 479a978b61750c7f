/// Where the cookie jar keeps its entries.
#pragma once

#include "async/task.h"

#include <QMap>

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

    QMap<QString, QString> entries;
};

} // namespace zz::backend
