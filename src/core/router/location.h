#pragma once
/// A place in the app: a path, and a query.

#include <QString>

#include <map>

namespace zz {

struct Location {
    QString path = "/";
    std::map<QString, QString> query;

    /// "/a/b?x=1". The path gains a leading slash and loses a trailing one; the query is percent-decoded.
    static Location parse(const QString& text);
    QString toString() const;

    bool operator==(const Location&) const = default;
};

} // namespace zz
