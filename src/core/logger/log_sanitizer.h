/// Masks what must not leave the machine in a shared log: whatever names the service's own infrastructure, and public
/// IPv6 addresses.
#pragma once

#include <QString>
#include <QStringList>

namespace zz {

/// Masks with the names of the build settings. Never fails, takes linear time, and may be called from any thread.
/// The database id is kept where a stack-trace frame names an own source file with it ("source:zizuvidezez/…").
QString sanitizeForLog(const QString& text);

/// The form of an address that is shown while it is hidden: "1.*.*.4", "2001:***::*".
QString obscureIp(const QString& address);

/// What stands behind `sanitizeForLog`.
class LogSanitizer {
public:
    /// `ownHosts` are domain suffixes and `ownAddresses` IPv4 addresses; a port behind either is ignored.
    LogSanitizer(const QStringList& ownHosts, const QStringList& ownAddresses, const QString& databaseId);

    QString sanitize(const QString& text) const;

private:
    bool isOwnHost(const QString& host) const;
    bool isOwnIp(QStringView text) const;

    QString maskUrls(const QString& text) const;
    QString maskHosts(const QString& text) const;
    QString maskIpv4(const QString& text) const;

    QStringList ownHosts_;
    QStringList ownAddresses_;
    QStringList databaseIds_;
};

} // namespace zz
