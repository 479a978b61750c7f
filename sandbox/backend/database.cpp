#include "sandbox/backend/database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <list>

namespace zz::sandbox {
namespace {

constexpr int defaultLimit = 25;
constexpr int maxLimit = 5000;

/// One second passes with each write.
QString timeOfWrite(int number) {
    const QDateTime origin(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return origin.addSecs(number).toString(Qt::ISODateWithMs).replace('Z', "+00:00");
}

bool isLess(const QJsonValue& left, const QJsonValue& right) {
    if (left.type() != right.type())
        return left.type() < right.type();
    if (left.isString())
        return left.toString() < right.toString();
    return left.isBool() ? left.toBool() < right.toBool() : left.toDouble() < right.toDouble();
}

struct Selection {
    explicit Selection(const QStringList& queries) {
        for (const QString& text : queries)
            add(QJsonDocument::fromJson(text.toUtf8()).object());
    }

    void add(const QJsonObject& query) {
        const QString method = query["method"].toString();
        const QString attribute = query["attribute"].toString();
        const QJsonArray values = query["values"].toArray();
        if (method == "equal" && !attribute.isEmpty() && !values.isEmpty())
            filters.append({attribute, values});
        else if ((method == "orderAsc" || method == "orderDesc") && !attribute.isEmpty())
            orders.append({attribute, method == "orderDesc"});
        else if (method == "limit" && values.at(0).toInt() >= 1 && values.at(0).toInt() <= maxLimit)
            limit = values.at(0).toInt();
        else
            throw ApiError{400, "general_query_invalid", "Invalid query."};
    }

    bool accepts(const QJsonObject& document) const {
        return std::ranges::all_of(filters,
                                   [&](const auto& filter) { return filter.second.contains(document[filter.first]); });
    }

    bool precedes(const QJsonObject& left, const QJsonObject& right) const {
        for (const auto& [attribute, descending] : orders) {
            if (isLess(left[attribute], right[attribute]))
                return !descending;
            if (isLess(right[attribute], left[attribute]))
                return descending;
        }
        return false;
    }

    QList<std::pair<QString, QJsonArray>> filters;
    QList<std::pair<QString, bool>> orders;
    int limit = defaultLimit;
};

} // namespace

bool mayRead(const Readers& readers, const QString& userId) {
    return readers.contains("any") ||
           (!userId.isEmpty() && (readers.contains("users") || readers.contains("user:" + userId)));
}

Database::Database(QString databaseId, std::function<void(const Change&)> changed)
    : databaseId_(std::move(databaseId)), changed_(std::move(changed)) {}

void Database::addCollection(const QString& collectionId, Readers readers) {
    collections_[collectionId].readers = std::move(readers);
}

void Database::put(const QString& collectionId, const QString& documentId, QJsonObject data, Readers readers) {
    Collection& collection = collections_[collectionId];
    const bool isNew = !collection.numbers.contains(documentId);
    ++writes_;
    const int number = collection.numbers[documentId] = collection.numbers.value(documentId, writes_);

    QJsonArray permissions;
    for (const QString& reader : readers)
        permissions.append("read(\"" + reader + "\")");
    data["$id"] = documentId;
    data["$collectionId"] = collectionId;
    data["$databaseId"] = databaseId_;
    data["$createdAt"] = data.value("$createdAt").toString(timeOfWrite(number));
    data["$updatedAt"] = timeOfWrite(writes_);
    data["$permissions"] = permissions;

    collection.records[number] = {data, readers};
    changed_({isNew ? "create" : "update", data, readers, collection.readers});
}

void Database::remove(const QString& collectionId, const QString& documentId) {
    Collection& collection = collections_[collectionId];
    if (const auto node = collection.records.extract(collection.numbers.take(documentId)))
        changed_({"delete", node.mapped().document, node.mapped().readers, collection.readers});
}

QJsonObject Database::get(const QString& collectionId, const QString& documentId, const QString& userId) const {
    const Collection& collection = open(collectionId, userId);
    const auto found = collection.records.find(collection.numbers.value(documentId));
    if (found == collection.records.end() || !mayRead(found->second.readers, userId))
        throw ApiError{404, "document_not_found", "Document with the requested ID could not be found."};
    return found->second.document;
}

QJsonObject Database::list(const QString& collectionId, const QStringList& queries, const QString& userId) const {
    const Selection selection(queries);
    std::list<QJsonObject> found;
    for (const auto& [number, record] : open(collectionId, userId).records) {
        if (mayRead(record.readers, userId) && selection.accepts(record.document))
            found.push_back(record.document);
    }
    found.sort([&](const QJsonObject& left, const QJsonObject& right) { return selection.precedes(left, right); });

    QJsonArray documents;
    for (const QJsonObject& document : found) {
        if (documents.size() < selection.limit)
            documents.append(document);
    }
    return {{"total", qint64(found.size())}, {"documents", documents}};
}

const Database::Collection& Database::open(const QString& collectionId, const QString& userId) const {
    const auto found = collections_.find(collectionId);
    if (found == collections_.end())
        throw ApiError{404, "collection_not_found", "Collection with the requested ID could not be found."};
    if (!mayRead(found->second.readers, userId))
        throw ApiError{401, "user_unauthorized", "The current user is not authorized to perform the requested action."};
    return found->second;
}

} // namespace zz::sandbox
