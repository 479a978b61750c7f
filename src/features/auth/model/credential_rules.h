/// What the account pages refuse before they ask the backend.
#pragma once

#include <QStringList>

namespace zz {

/// In UTF-16 code units.
inline constexpr qsizetype minPasswordLength = 8;

/// Refuses what is plainly no address, and letters outside ASCII. A "+" and long top-level domains pass.
bool matchesEmailPattern(const QString& email);

/// Whether what follows the last "@" is one of `blockedDomains`, which are in lower case, or a subdomain of one.
bool isBlockedEmailDomain(const QString& email, const QStringList& blockedDomains);

} // namespace zz
