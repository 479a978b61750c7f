#include "features/auth/model/credential_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace zz {

bool matchesEmailPattern(const QString& email) {
    // What registration lets through must sign in: a "+" is common in the local part, and top-level domains
    // are of any length.
    static const QRegularExpression pattern(R"(\A[\w.+-]+@([\w-]+\.)+[\w-]{2,}\z)");
    return pattern.match(email).hasMatch();
}

bool isBlockedEmailDomain(const QString& email, const QStringList& blockedDomains) {
    const qsizetype at = email.lastIndexOf('@');
    if (at < 0)
        return false;
    const QString domain = email.mid(at + 1).trimmed().toLower();
    return std::ranges::any_of(
        blockedDomains, [&](const QString& blocked) { return domain == blocked || domain.endsWith('.' + blocked); });
}

} // namespace zz
