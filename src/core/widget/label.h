#pragma once
/// What is only looked at: text, icons, tags, progress, the logo.

#include "core/theme/painting.h"
#include "core/widget/node.h"

namespace zz::ui {

class Label : public Element<Label> {
public:
    Label(QString text, TextStyle style) : text_(std::move(text)), format_{.style = style} {}

    Label& tone(Tone tone) { return set(tone_, tone); }
    Label& muted() { return tone(Tone::muted); }
    Label& bold(bool bold = true) { return set(format_.bold, bold); }
    Label& centered() { return set(format_.align, Align::center); }
    /// Longer text ends in an ellipsis; 0 for no limit.
    Label& maxLines(int lines) { return set(format_.maxLines, lines); }
    /// For addresses, versions and log lines, which read left to right in every locale.
    Label& ltr() { return set(format_.leftToRight, true); }

    Node toNode() const;

private:
    QString text_;
    TextFormat format_;
    Tone tone_ = Tone::normal;
};

// Plain text that wraps, from the largest type to the smallest.
inline Label headline(QString text) {
    return {std::move(text), TextStyle::headline};
}
inline Label heading(QString text) {
    return {std::move(text), TextStyle::title};
}
inline Label subheading(QString text) {
    return {std::move(text), TextStyle::subtitle};
}
inline Label label(QString text) {
    return {std::move(text), TextStyle::body};
}
/// Small and muted.
inline Label caption(QString text) {
    return Label(std::move(text), TextStyle::small).muted();
}

/// The heading above a card of tiles.
Node sectionHeading(QString text);

Node glyph(Icon icon, Tone tone = Tone::muted, int size = glyphSize);
/// An icon on a round wash of its tone, as at the top of a dialog or of an empty page.
Node emblem(Icon icon, Tone tone = Tone::primary, int size = 64);
/// A filled circle that holds a digit or a letter.
Node stepMark(QString text, Tone tone = Tone::primary);
Node dot(Tone tone = Tone::primary);
/// A short text in a small rounded box: "3/5", "Important", a price.
Node tag(QString text, Tone tone = Tone::primary);
Node logo(int size);

/// The endless progress ring.
Node ring(int size = 32, Tone tone = Tone::primary);
/// A bar filled to `fraction` (0 to 1); without one it keeps moving.
Node progressBar(std::optional<double> fraction, Tone tone = Tone::primary);

} // namespace zz::ui
