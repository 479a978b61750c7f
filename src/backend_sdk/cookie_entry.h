/// The texts in which the jar stores its cookies. Internal to the jar.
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

/// Empty for a damaged index.
QStringList parseIndex(const QString& text);
QString formatIndex(const QStringList& hosts);

} // namespace zz::backend
