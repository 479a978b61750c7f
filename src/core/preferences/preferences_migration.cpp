#include "core/preferences/preferences_migration.h"

#include <QElapsedTimer>

#include <array>

namespace zz {
namespace {

constexpr auto versionKey = "preferences_version";

using Renames = std::initializer_list<std::pair<const char*, const char*>>;

/// A former text becomes its stored form, a stored form stays, and anything else becomes `fallback`.
QString storedForm(const QString& text, Renames renames, const char* fallback) {
    for (const auto& [former, stored] : renames) {
        if (text == former || text == stored)
            return stored;
    }
    return fallback;
}

QString serviceModeMapper(const QString& text) {
    return storedForm(text, {{"proxy", "proxy"}, {"systemProxy", "system-proxy"}, {"tun", "vpn"}}, "system-proxy");
}

QString ipv6Mapper(const QString& text) {
    return storedForm(
        text, {{"disable", "ipv4_only"}, {"enable", "prefer_ipv4"}, {"prefer", "prefer_ipv6"}, {"only", "ipv6_only"}},
        "ipv4_only");
}

QString domainStrategyMapper(const QString& text) {
    return storedForm(text,
                      {{"preferIpv6", "prefer_ipv6"},
                       {"preferIpv4", "prefer_ipv4"},
                       {"ipv4Only", "ipv4_only"},
                       {"ipv6Only", "ipv6_only"}},
                      "");
}

Task<> runSteps(std::shared_ptr<PreferencesStore> preferences, Logger logger) {
    const std::array<std::unique_ptr<PreferencesMigrationStep>, 1> steps{
        std::make_unique<PreferencesVersion1Migration>(preferences),
    };
    const qint64 latest = std::ssize(steps);
    const qint64 current = std::max<qint64>(preferences->getInt(versionKey).value_or(0), 0);
    if (current == latest) {
        logger.debug(QString("already using the latest version (v%1)").arg(current));
        co_return;
    }

    QElapsedTimer stopwatch;
    stopwatch.start();
    logger.debug(QString("migrating from v[%1] to v[%2]").arg(current).arg(latest));
    for (qint64 version = current; version < latest; ++version) {
        logger.debug(QString("step [%1](v%2)").arg(version).arg(version + 1));
        co_await steps[static_cast<size_t>(version)]->migrate();
        co_await requireWritten(preferences->setInt(versionKey, version + 1));
    }
    logger.debug(QString("migration took [%1]ms").arg(stopwatch.elapsed()));
}

} // namespace

Task<> PreferencesMigration::migrate() const {
    return runSteps(preferences_, logger());
}

Task<> PreferencesVersion1Migration::migrate() {
    co_await rewrite("service-mode", &serviceModeMapper);
    co_await rewrite("ipv6-mode", &ipv6Mapper);
    co_await moveDomainStrategy("remote-domain-dns-strategy", "remote-dns-domain-strategy");
    co_await moveDomainStrategy("direct-domain-dns-strategy", "direct-dns-domain-strategy");
    if (const auto port = preferences_->getInt("localDns-port")) {
        logger().debug("changing [localDns-port] to [local-dns-port]");
        co_await move("localDns-port", "local-dns-port", *port);
    }
    for (const char* obsolete : {"execute-config-as-is", "enable-tun", "set-system-proxy", "cron_profiles_update"})
        co_await requireWritten(preferences_->remove(obsolete));
}

Task<> PreferencesVersion1Migration::rewrite(QString key, QString (*mapper)(const QString&)) {
    if (const auto text = preferences_->getString(key)) {
        const QString mapped = mapper(*text);
        logger().debug(QString("changing %1 from [%2] to [%3]").arg(key, *text, mapped));
        co_await requireWritten(preferences_->setString(key, mapped));
    }
}

Task<> PreferencesVersion1Migration::moveDomainStrategy(QString oldKey, QString newKey) {
    if (const auto text = preferences_->getString(oldKey)) {
        const QString mapped = domainStrategyMapper(*text);
        logger().debug(QString("changing [%1] = [%2] to [%3] = [%4]").arg(oldKey, *text, newKey, mapped));
        co_await move(oldKey, newKey, mapped);
    }
}

/// The new key comes first, so that a run that ends between the two writes has lost nothing.
Task<> PreferencesVersion1Migration::move(QString oldKey, QString newKey, PreferenceValue value) {
    co_await requireWritten(preferences_->set(newKey, value));
    co_await requireWritten(preferences_->remove(oldKey));
}

} // namespace zz
