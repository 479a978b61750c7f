/// The stand-in backend's collections of documents.
#pragma once

#include "sandbox/backend/api_error.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <map>

namespace zz::sandbox {

/// Who may read a document: "any", "users" (whoever is signed in) or "user:" and an id.
using Readers = QStringList;

/// `userId` is empty for a guest.
bool mayRead(const Readers& readers, const QString& userId);

struct Change {
    /// "create", "update" or "delete".
    QString action;
    QJsonObject document;
    Readers readers;
    Readers collectionReaders;
};

class Database {
public:
    Database(QString databaseId, std::function<void(const Change&)> changed);

    /// A collection that was neither added nor written to is a 404; one that the caller may not open, a 401.
    void addCollection(const QString& collectionId, Readers readers = {"any"});
    /// Creates or replaces a document and tells the realtime sockets. The "$" members are added; without a
    /// "$createdAt" of its own, a later document is the younger.
    void put(const QString& collectionId, const QString& documentId, QJsonObject data, Readers readers = {"any"});
    void remove(const QString& collectionId, const QString& documentId);

    // What this user would be answered. Both throw `ApiError`.
    QJsonObject get(const QString& collectionId, const QString& documentId, const QString& userId) const;
    /// Knows "equal", "orderAsc", "orderDesc" and "limit" (25 if not given, 5,000 at most).
    QJsonObject list(const QString& collectionId, const QStringList& queries, const QString& userId) const;

private:
    struct Record {
        QJsonObject document;
        Readers readers;
    };
    struct Collection {
        Readers readers = {"any"};
        /// By their number, so in the order of creation.
        std::map<int, Record> records;
        QHash<QString, int> numbers;
    };

    const Collection& open(const QString& collectionId, const QString& userId) const;

    QString databaseId_;
    std::function<void(const Change&)> changed_;
    std::map<QString, Collection> collections_;
    int writes_ = 0;
};

} // namespace zz::sandbox
