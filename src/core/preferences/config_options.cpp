#include "core/preferences/config_options.h"

#include "core/settings/settings.h"
#include "core/utils/validators.h"

namespace zz {
namespace {

constexpr int defaultMixedPort = 16960;

bool isValidPort(int port) {
    return isPort(QString::number(port));
}

bool isNotBlank(const QString& text) {
    return !text.trimmed().isEmpty();
}

QString defaultDirectDns(const Ref& ref) {
    const auto core = ref.watch(settingsProvider).core;
    return ref.watch(ConfigOptions::region) == Region::cn ? core.directDnsInChina : core.directDns;
}

} // namespace

const PreferenceProvider<Region, QString> ConfigOptions::region = PreferencesNotifier<Region, QString>::create(
    "region", Region::other,
    {.mapFrom = [](const QString& name) { return regionByName(name).value_or(Region::other); }, .mapTo = regionName});

const PreferenceProvider<QString> ConfigOptions::directDnsAddress = PreferencesNotifier<QString>::create(
    "direct-dns-address", {}, {.validator = isNotBlank, .defaultValueFunction = defaultDirectDns});

const PreferenceProvider<int> ConfigOptions::mixedPort =
    PreferencesNotifier<int>::create("mixed-port", defaultMixedPort, {.validator = isValidPort});

Task<> chooseRegion(Scope scope, Region region) {
    co_await scope.notifier(ConfigOptions::region).update(region);
    co_await scope.notifier(ConfigOptions::directDnsAddress).reset();
}

} // namespace zz
