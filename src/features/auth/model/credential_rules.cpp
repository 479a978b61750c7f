#include "features/auth/model/credential_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace zz {

bool matchesEmailPattern(const QString& email) {
    // The backend decides at registration, and an address it took must sign in again: the local part may hold any
    // character but "@" and white space, in any script, and a label of the domain may be of any length.
    static const QRegularExpression pattern(R"(\A[^@\s]+@[^@\s.]+(\.[^@\s.]+)+\z)",
                                            QRegularExpression::UseUnicodePropertiesOption);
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
