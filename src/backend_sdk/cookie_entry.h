/// The texts in which the jar stores its cookies. The cookie sync and the import of older jars write the index too.
#pragma once

#include "backend_sdk/cookie.h"

#include <QMap>
#include <QStringList>

namespace zz::backend {

/// By path; under one path in the order in which they were first set.
using CookiesByPath = QMap<QString, QList<Cookie>>;
using CookiesByDomain = QMap<QString, CookiesByPath>;

// Each reader gives none for a damaged entry; each writer leaves out what has expired.
std::optional<CookiesByPath> parseHostEntry(const QString& text);
std::optional<CookiesByDomain> parseDomainsEntry(const QString& text);
QString formatEntry(const CookiesByPath& cookies, qint64 now);
QString formatEntry(const CookiesByDomain& cookies, qint64 now);

inline constexpr auto indexKey = ".index";
inline constexpr auto domainsKey = ".domains";

/// What becomes of an index whose list holds something other than texts.
enum class StrayItems {
    skipped,      ///< The jar loads the hosts it can name.
    emptyTheList, ///< The sync and the import write the list back, and take it only whole.
};

/// Empty for an index that is not a JSON list.
QStringList parseIndex(const QString& text, StrayItems stray);
QString formatIndex(const QStringList& hosts);

} // namespace zz::backend
