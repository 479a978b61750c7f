/// What the account pages refuse before they ask the backend.
#pragma once

#include <QStringList>

namespace zz {

/// In UTF-16 code units.
inline constexpr qsizetype minPasswordLength = 8;

/// Refuses only what cannot be an address: no "@" or a second one, an empty local part or domain label, white space,
/// or a domain without a dot. Whatever else registration takes (an apostrophe, "+", letters outside ASCII) passes.
bool matchesEmailPattern(const QString& email);

/// Whether what follows the last "@" is one of `blockedDomains`, which are in lower case, or a subdomain of one.
bool isBlockedEmailDomain(const QString& email, const QStringList& blockedDomains);

} // namespace zz
