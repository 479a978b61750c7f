#pragma once
/// The rows of a settings list that show one stored preference and edit it in a dialog:
///
///     valuePreferenceWidget(ConfigOptions::mixedPort, {.title = t.config.mixedPort(), .validator = isPort, ...})
///
/// The row follows the stored value. What the dialog gives is written through the preference's notifier, so a value
/// that is rejected or cannot be stored leaves the row as it was. Reset removes the stored value.

#include "core/preferences/preferences_notifier.h"
#include "core/widget/settings_dialogs.h"
#include "core/widget/view.h"

namespace zz::ui {
namespace detail {

template <class T, class P> Action resetOf(Scope scope, const PreferenceProvider<T, P>* preference) {
    return [scope, preference] { return scope.notifier(*preference).reset(); };
}

/// Not a member of the row, so that leaving the page does not cut the write and what follows it short.
template <class T, class P>
Task<> storeChoice(Scope scope, const PreferenceProvider<T, P>* preference, T value,
                   std::function<Task<>(Scope, T)> onChanged) {
    co_await scope.notifier(*preference).update(value);
    if (onChanged)
        co_await onChanged(scope, value);
}

} // namespace detail

/// A switch that shows a stored flag and writes what it is moved to.
inline Tile preferenceSwitch(View& view, const PreferenceProvider<bool>& preference, QString title) {
    return switchTile(std::move(title), view.watch(preference),
                      [&view, &preference](bool on) { return view.notifier(preference).update(on); });
}

template <class T> struct ValueRow {
    QString title;
    Icon icon = Icon::none;
    std::function<bool(const QString&)> validator;
    std::function<std::optional<T>(const QString&)> parse;
    bool digitsOnly = false;
};

/// Shows the value as text; a tap edits it in `SettingsInputDialog`.
template <class T, class P = T> class ValuePreferenceWidget final : public View {
public:
    void setProps(const PreferenceProvider<T, P>* preference, ValueRow<T> row) {
        preference_ = preference;
        row_ = std::move(row);
    }

    Node build() override {
        return tile(row_.title, [this] { return edit(); }).subtitle(settingsText(watch(*preference_))).icon(row_.icon);
    }

private:
    Task<> edit() {
        const std::optional<T> value =
            co_await SettingsInputDialog<T>::show(this, {.title = row_.title,
                                                         .initialValue = read(*preference_),
                                                         .parse = row_.parse,
                                                         .validator = row_.validator,
                                                         .reset = detail::resetOf(scope(), preference_),
                                                         .digitsOnly = row_.digitsOnly});
        if (value)
            detach(detail::storeChoice<T, P>(scope(), preference_, *value, {}), "storing a preference");
    }

    const PreferenceProvider<T, P>* preference_ = nullptr;
    ValueRow<T> row_;
};

template <class T, class P> Node valuePreferenceWidget(const PreferenceProvider<T, P>& preference, ValueRow<T> row) {
    return view<ValuePreferenceWidget<T, P>>(&preference, std::move(row));
}

template <class T> struct ChoiceRow {
    QString title;
    Icon icon = Icon::none;
    std::vector<T> choices;
    std::function<QString(const T&)> present;
    /// Runs after a chosen value was written.
    std::function<Task<>(Scope, T)> onChanged;
};

/// Shows the value through `present`; a tap picks another in `SettingsPickerDialog`.
template <class T, class P = T> class ChoicePreferenceWidget final : public View {
public:
    void setProps(const PreferenceProvider<T, P>* preference, ChoiceRow<T> row) {
        preference_ = preference;
        row_ = std::move(row);
    }

    Node build() override {
        return tile(row_.title, [this] { return choose(); })
            .subtitle(row_.present(watch(*preference_)))
            .icon(row_.icon);
    }

private:
    Task<> choose() {
        const std::optional<T> value =
            co_await SettingsPickerDialog<T>::show(this, {.title = row_.title,
                                                          .selected = read(*preference_),
                                                          .choices = row_.choices,
                                                          .label = row_.present,
                                                          .reset = detail::resetOf(scope(), preference_)});
        if (value)
            detach(detail::storeChoice<T, P>(scope(), preference_, *value, row_.onChanged), "storing a preference");
    }

    const PreferenceProvider<T, P>* preference_ = nullptr;
    ChoiceRow<T> row_;
};

template <class T, class P> Node choicePreferenceWidget(const PreferenceProvider<T, P>& preference, ChoiceRow<T> row) {
    return view<ChoicePreferenceWidget<T, P>>(&preference, std::move(row));
}

} // namespace zz::ui
