#pragma once
/// The small dialogs that edit one value of a settings list, and the headings and dividers of such a list. A dialog
/// stores nothing: it gives the new value to its caller. Only its reset button acts, through the action it was given,
/// and then it closes without a value, so that the caller writes nothing after a reset.

#include "core/widget/button.h"
#include "core/widget/dialog.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/slider.h"
#include "core/widget/text_field.h"
#include "core/widget/tile.h"

namespace zz::ui {

/// A heading inside a settings list; it cannot be pressed.
Node SettingsSection(QString title);
/// The line between two groups of a settings list.
Node SettingsDivider();

/// The labels of the dialogs' buttons, in capitals.
struct SettingsButtonLabels {
    QString reset;
    QString cancel;
    QString ok;
};
SettingsButtonLabels settingsButtonLabels(const Translations& t);

/// What a value looks like in a field or in a row.
inline QString settingsText(const QString& value) {
    return value;
}
inline QString settingsText(qint64 value) {
    return QString::number(value);
}

template <class T> struct SettingsInput {
    QString title;
    T initialValue;
    /// Turns the typed text into the value; none when it does not parse. Without it only a text is a value.
    std::function<std::optional<T>(const QString&)> parse;
    /// Asked first, with the text exactly as typed.
    std::function<bool(const QString&)> validator;
    Action reset;
    bool digitsOnly = false;
};

/// One value typed as text. A tap outside, Escape and CANCEL close it without a value, and so does an OK on a text
/// that the validator or the parse function refuses. Enter in the field moves on to OK.
template <class T> class SettingsInputDialog final : public Dialog<T> {
public:
    explicit SettingsInputDialog(SettingsInput<T> input)
        : input_(std::move(input)), field_(settingsText(input_.initialValue)) {}

    static Task<std::optional<T>> show(Context context, SettingsInput<T> input) {
        return showDialog<SettingsInputDialog>(context, std::move(input));
    }

    Node build() override {
        const SettingsButtonLabels labels = settingsButtonLabels(this->texts());
        // The focus goes from the field to OK, CANCEL and RESET, the reverse of the buttons' order on screen, so that
        // what keeps the typed value comes first and what throws it away last.
        return alertDialog(input_.title)
            .body({CustomTextFormField(field_, input_.title).digitsOnly(input_.digitsOnly).autofocus().focusOrder(1)})
            .actions({textButton(labels.reset, [this] { reset(); }).focusOrder(4),
                      textButton(labels.cancel, [this] { this->dismiss(); }).focusOrder(3),
                      filledButton(labels.ok, [this] { confirm(); }).focusOrder(2)});
    }

private:
    void confirm() {
        if (std::optional<T> value = accepted(field_.text()))
            return this->close(std::move(*value));
        this->dismiss();
    }

    std::optional<T> accepted(const QString& text) const {
        if (input_.validator && !input_.validator(text))
            return std::nullopt;
        if (input_.parse)
            return input_.parse(text);
        if constexpr (std::is_same_v<T, QString>)
            return text;
        else
            return std::nullopt;
    }

    void reset() {
        input_.reset();
        this->dismiss();
    }

    SettingsInput<T> input_;
    TextInput field_;
};

template <class T> struct SettingsPicker {
    QString title;
    T selected;
    std::vector<T> choices;
    std::function<QString(const T&)> label;
    Action reset;
};

/// One value out of a list of radio rows. Pressing the marked row does nothing; another row closes it with its value.
template <class T> class SettingsPickerDialog final : public Dialog<T> {
public:
    explicit SettingsPickerDialog(SettingsPicker<T> picker) : picker_(std::move(picker)) {}

    static Task<std::optional<T>> show(Context context, SettingsPicker<T> picker) {
        return showDialog<SettingsPickerDialog>(context, std::move(picker));
    }

    Node build() override {
        const SettingsButtonLabels labels = settingsButtonLabels(this->texts());
        const auto row = [this](const T& choice) -> Node {
            const bool marked = choice == picker_.selected;
            return radioTile(picker_.label(choice), marked, [this, choice] { this->close(choice); }).autofocus(marked);
        };
        return alertDialog(picker_.title)
            .tiles({each(picker_.choices, row)})
            .actions({textButton(labels.reset, [this] { reset(); }),
                      textButton(labels.cancel, [this] { this->dismiss(); })});
    }

private:
    void reset() {
        picker_.reset();
        this->dismiss();
    }

    SettingsPicker<T> picker_;
};

struct SettingsSlider {
    QString title;
    double initialValue = 0;
    Action reset;
    double minimum = 0;
    double maximum = 1;
    int divisions = 10;
    /// For the value above the thumb.
    std::function<QString(double)> label;
};

/// A real number on a slider. OK closes it with the value where the slider stands.
class SettingsSliderDialog final : public Dialog<double> {
public:
    explicit SettingsSliderDialog(SettingsSlider slider)
        : slider_(std::move(slider)), value_(this, slider_.initialValue) {}

    static Task<std::optional<double>> show(Context context, SettingsSlider slider) {
        return showDialog<SettingsSliderDialog>(context, std::move(slider));
    }

    Node build() override;

private:
    SettingsSlider slider_;
    State<double> value_;
};

} // namespace zz::ui
