#include "features/settings/view/advanced_setting_tiles.h"

#include "base/encoding.h"
#include "core/preferences/config_options.h"
#include "core/preferences/general_preferences.h"
#include "core/utils/duration_formatter.h"
#include "core/utils/validators.h"
#include "core/widget/kit.h"
#include "core/widget/preference_rows.h"

#include <cmath>

namespace zz {

using namespace ui;

namespace {

using std::chrono::seconds;

constexpr double fewestMinutes = 1;
constexpr double mostMinutes = 60;
/// Not 59: one step of the slider is 59/60 of a minute, and a value is cut to whole minutes.
constexpr int minuteSteps = 60;

QString approximately(seconds duration, const Translations& t) {
    return approximateDuration(duration, t.locale());
}

std::optional<int> parsePort(const QString& text) {
    const std::optional<qint64> number = parseInteger(text);
    return number && std::in_range<int>(*number) ? std::optional<int>(int(*number)) : std::nullopt;
}

Node portRow(const PreferenceProvider<int>& port, QString title) {
    return valuePreferenceWidget(port, ValueRow<int>{.title = std::move(title),
                                                     .icon = Icon::settingsEthernet,
                                                     .validator = isPort,
                                                     .parse = parsePort,
                                                     .digitsOnly = true});
}

QString upperCase(LogLevel level) {
    return logLevelName(level).toUpper();
}

} // namespace

Node AdvancedSettingTiles::build() {
    const Translations& t = texts();
    const Node line = divider(gap::m);

    const Node core = tileCard({
        choicePreferenceWidget(ConfigOptions::logLevel,
                               ChoiceRow<LogLevel>{.title = t.config.logLevel(),
                                                   .icon = Icon::bugReport,
                                                   .choices = {logLevelChoices.begin(), logLevelChoices.end()},
                                                   .present = upperCase}),
        line,
        // The stored flag says the opposite of the switch.
        switchTile(t.settings.advanced.memoryLimit(), !watch(Preferences::disableMemoryLimit),
                   [this](bool on) { return notifier(Preferences::disableMemoryLimit).update(!on); })
            .subtitle(t.settings.advanced.memoryLimitMsg())
            .icon(Icon::memory),
    });

    const Node misc = tileCard({
        valuePreferenceWidget(ConfigOptions::connectionTestUrl,
                              ValueRow<QString>{.title = t.config.connectionTestUrl(), .icon = Icon::link}),
        line,
        urlTestIntervalTile(),
    });

    const Node inbound = tileCard({
        choicePreferenceWidget(ConfigOptions::serviceMode,
                               ChoiceRow<ServiceMode>{.title = t.config.serviceMode(),
                                                      .icon = Icon::router,
                                                      .choices = {serviceModes.begin(), serviceModes.end()},
                                                      .present = [t](ServiceMode mode) { return present(mode, t); }}),
        line,
        preferenceSwitch(*this, ConfigOptions::strictRoute, t.config.strictRoute()).icon(Icon::lock),
        line,
        choicePreferenceWidget(ConfigOptions::tunImplementation,
                               ChoiceRow<TunImplementation>{
                                   .title = t.config.tunImplementation(),
                                   .icon = Icon::layers,
                                   .choices = {tunImplementations.begin(), tunImplementations.end()},
                                   .present = [](TunImplementation implementation) { return keyOf(implementation); }}),
        line,
        portRow(ConfigOptions::mixedPort, t.config.mixedPort()),
        line,
        portRow(ConfigOptions::tproxyPort, t.config.tproxyPort()),
        line,
        portRow(ConfigOptions::localDnsPort, t.config.localDnsPort()),
    });

    return column({core, SettingsSection(t.config.section.misc()), misc, SettingsDivider(),
                   SettingsSection(t.config.section.inbound()), inbound, space(gap::l)})
        .gap(12);
}

Node AdvancedSettingTiles::urlTestIntervalTile() {
    return tile(texts().config.urlTestInterval(), [this] { return chooseUrlTestInterval(); })
        .subtitle(approximately(watch(ConfigOptions::urlTestInterval), texts()))
        .icon(Icon::timer);
}

Task<> AdvancedSettingTiles::chooseUrlTestInterval() {
    const Translations& t = texts();
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(read(ConfigOptions::urlTestInterval));
    const Scope scope = this->scope();
    const std::optional<double> chosen = co_await SettingsSliderDialog::show(
        this, {.title = t.config.urlTestInterval(),
               .initialValue = std::clamp(double(minutes.count()), fewestMinutes, mostMinutes),
               .reset = [scope] { return scope.notifier(ConfigOptions::urlTestInterval).reset(); },
               .minimum = fewestMinutes,
               .maximum = mostMinutes,
               .divisions = minuteSteps,
               .label = [t](double value) { return approximately(std::chrono::minutes(qint64(value)), t); }});
    if (chosen)
        detach(scope.notifier(ConfigOptions::urlTestInterval).update(std::chrono::minutes(qint64(*chosen))),
               "storing the test interval");
}

} // namespace zz
