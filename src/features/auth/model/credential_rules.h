/// What the account pages refuse before they ask the backend.
#pragma once

#include <QStringList>

namespace zz {

/// In UTF-16 code units.
inline constexpr qsizetype minPasswordLength = 8;

/// Strict: it refuses a "+", letters outside ASCII and a top-level domain of more than four characters.
bool matchesEmailPattern(const QString& email);

/// Whether what follows the last "@" is one of `blockedDomains`, which are in lower case, or a subdomain of one.
bool isBlockedEmailDomain(const QString& email, const QStringList& blockedDomains);

} // namespace zz
