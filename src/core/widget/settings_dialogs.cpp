#include "core/widget/settings_dialogs.h"

#include <QLocale>

namespace zz::ui {

Node SettingsSection(QString title) {
    return sectionHeading(std::move(title));
}

Node SettingsDivider() {
    return divider(gap::m);
}

SettingsButtonLabels settingsButtonLabels(const Translations& t) {
    const QLocale locale = toQLocale(t.locale());
    return {.reset = locale.toUpper(t.general.reset()), .cancel = locale.toUpper(t.account.cancel()), .ok = "OK"};
}

Node SettingsSliderDialog::build() {
    const SettingsButtonLabels labels = settingsButtonLabels(texts());
    const double value = value_;
    return alertDialog(slider_.title)
        .body({slider({.name = slider_.title,
                       .value = value,
                       .minimum = slider_.minimum,
                       .maximum = slider_.maximum,
                       .divisions = slider_.divisions,
                       .valueText = slider_.label ? slider_.label(value) : QString(),
                       .onChanged = [this](double moved) { value_ = moved; }})
                   .autofocus()})
        .actions({textButton(labels.reset,
                             [this] {
                                 slider_.reset();
                                 dismiss();
                             }),
                  textButton(labels.cancel, [this] { dismiss(); }),
                  filledButton(labels.ok, [this] { close(value_); })});
}

} // namespace zz::ui
