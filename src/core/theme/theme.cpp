#include "core/theme/theme.h"

#include "core/theme/app_style.h"
#include "platform/registry.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace zz::ui {
namespace {

struct Colors {
    QRgb window, card, raised, outline, text, muted, primary, onPrimary, success, warning, error;
};

constexpr Colors darkColors{0x111318, 0x1B1E25, 0x262A33, 0x3A3F4B, 0xE6E8EE, 0xA3A9B7,
                            0x8AB4FF, 0x0A2350, 0x5FD38D, 0xFFB454, 0xFF8A80};
constexpr Colors lightColors{0xF5F6FA, 0xFFFFFF, 0xEAEDF3, 0xCBD0DC, 0x191C22, 0x535A69,
                             0x2458C9, 0xFFFFFF, 0x126C3A, 0x8A5100, 0xBA1A1A};
constexpr Colors blackColors = [] {
    Colors colors = darkColors;
    colors.window = 0x000000;
    colors.card = 0x101114;
    colors.raised = 0x1B1E25;
    return colors;
}();

const Colors* current = &darkColors;

bool systemIsDark() {
    const platform::RegistryKey key{platform::RegistryRoot::currentUser,
                                    R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)"};
    try {
        return platform::readRegistryNumber(key, "AppsUseLightTheme") == 0U;
    } catch (const std::exception&) {
        return false; // as Windows itself does without the value
    }
}

const Colors& colorsOf(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::system:
        return systemIsDark() ? darkColors : lightColors;
    case AppThemeMode::light:
        return lightColors;
    case AppThemeMode::dark:
        return darkColors;
    case AppThemeMode::black:
        return blackColors;
    }
    return darkColors;
}

/// For what Qt still paints itself: the text in fields, their context menu, tooltips.
QPalette qtPalette() {
    QPalette palette(color(Role::raised), color(Role::window));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        palette.setColor(role, color(Tone::normal));
        palette.setColor(QPalette::Disabled, role, withAlpha(color(Tone::muted), 0.7));
    }
    palette.setColor(QPalette::Base, color(Role::card));
    palette.setColor(QPalette::ToolTipBase, color(Role::raised));
    palette.setColor(QPalette::PlaceholderText, color(Tone::muted));
    palette.setColor(QPalette::Highlight, color(Tone::primary));
    palette.setColor(QPalette::HighlightedText, onColor(Tone::primary));
    return palette;
}

int pixelSize(TextStyle style) {
    switch (style) {
    case TextStyle::headline:
        return 24;
    case TextStyle::title:
        return 18;
    case TextStyle::subtitle:
        return 15;
    case TextStyle::body:
        return 14;
    case TextStyle::small:
        return 12;
    }
    return 14;
}

} // namespace

void applyTheme(AppThemeMode mode) {
    const Colors* wanted = &colorsOf(mode);
    const bool firstTime = installAppStyle();
    if (!firstTime && wanted == current)
        return;
    current = wanted;
    if (firstTime) {
        QApplication::setFont(font(TextStyle::body));
        QToolTip::setFont(font(TextStyle::small));
    }
    const QPalette palette = qtPalette();
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

bool isDarkTheme() {
    return current != &lightColors;
}

QColor color(Role role) {
    switch (role) {
    case Role::window:
        return current->window;
    case Role::card:
        return current->card;
    case Role::raised:
        return current->raised;
    case Role::outline:
        return current->outline;
    }
    return {};
}

QColor color(Tone tone) {
    switch (tone) {
    case Tone::normal:
        return current->text;
    case Tone::muted:
        return current->muted;
    case Tone::primary:
        return current->primary;
    case Tone::success:
        return current->success;
    case Tone::warning:
        return current->warning;
    case Tone::error:
        return current->error;
    }
    return {};
}

QColor onColor(Tone tone) {
    return tone == Tone::primary || !isDarkTheme() ? current->onPrimary : darkColors.window;
}

QColor tint(Tone tone) {
    return withAlpha(color(tone), isDarkTheme() ? 0.15 : 0.10);
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor mix(const QColor& from, const QColor& to, double amount) {
    const auto between = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return {between(from.red(), to.red()), between(from.green(), to.green()), between(from.blue(), to.blue()),
            between(from.alpha(), to.alpha())};
}

QFont font(TextStyle style, bool bold) {
    // The symbol fonts give "≈" and its like beside Bengali and Devanagari, whose own fonts lack them. Without Segoe
    // UI, Arabic script is named here: the first font that the system offers for it may lack Urdu letters such as
    // "ہ", which then come from another font and stop joining their neighbours.
    QFont result(QStringList{"Segoe UI", "Noto Sans", "Noto Sans Arabic", "Segoe UI Symbol", "Noto Sans Math"});
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(pixelSize(style));
    const bool heading = style == TextStyle::headline || style == TextStyle::title || style == TextStyle::subtitle;
    result.setWeight(bold || heading ? QFont::DemiBold : QFont::Normal);
    return result;
}

int lineHeight(TextStyle style) {
    constexpr double leading = 1.48;
    return qRound(pixelSize(style) * leading);
}

} // namespace zz::ui
