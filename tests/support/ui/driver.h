/// Uses a window as a person would: reads what is shown, clicks with the mouse and types on the keyboard. Every call
/// settles pending work first, and sees only what the top modal leaves reachable. Controls are named by their text,
/// their accessible name, or "#key". Asking for one that is not there throws, with the texts that are.
#pragma once

#include "core/widget/app_host.h"

#include <QStringList>

#include <optional>

namespace zz::test {

class Driver {
public:
    explicit Driver(ui::AppHost& host) : host_(host) {}

    ui::AppHost& host() const { return host_; }
    /// The texts of the window's locale.
    const Translations& t() const { return host_.texts(); }

    /// Labels, the names of controls and the rows of lists (a line each), in reading order. Without the messages.
    QStringList texts() const;
    bool shows(const QString& text) const { return texts().contains(text); }
    /// Runs the event loop, sockets included, until `text` is among the texts or the messages.
    void waitFor(const QString& text) const;
    /// Toasts and snack bars, oldest first.
    QStringList messages() const;
    /// Waits for a toast or snack bar, then gives all that show, joined by "|", and dismisses them.
    QString takeMessage() const;
    bool hasModal() const;
    /// Whether a ring or a bar shows, or a control is busy.
    bool showsProgress() const;

    /// The `nth` control of that name; failing that, the label.
    QWidget& find(const QString& name, int nth = 0) const;
    /// False for a disabled or busy control.
    bool isEnabled(const QString& name) const;
    bool isChecked(const QString& name) const;
    /// What a field holds.
    QString valueOf(const QString& name) const;
    /// The name of the control that has the keyboard focus.
    QString focused() const;
    /// What is selected in the field that has the focus.
    QString selection() const;
    /// Whether `tabAround` holds Tab to the reading order, or lets the screen keep an order of its own.
    enum class TabOrder { reading, own };
    /// Presses Tab, or Shift+Tab when `backward`, until the focus is back where it was and gives the names of the
    /// controls on the way. In the reading order, fails the test for each step back against it, which right-to-left
    /// languages mirror.
    QStringList tabAround(TabOrder order = TabOrder::reading, bool backward = false) const;
    /// Fails the test unless the focused button shows a ring that stands out, by 3:1, both from what lies around the
    /// button and from its inside.
    void expectFocusRing() const;

    /// Scrolls a control, label or list row into view and clicks it. Messages that lie over it are clicked away.
    void click(const QString& name, int nth = 0) const;
    void clickAt(QPoint position) const;
    void clickOutsideModal() const;
    /// Clicks the field and types `text` over what it holds.
    void fill(const QString& name, const QString& text) const;
    /// Both go to whatever has the focus.
    void type(const QString& text) const;
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    void resize(QSize size) const;

    /// One line for each clipped, overlapping or cut-through text and each control without a name.
    QStringList audit() const;
    /// How far the content reaches below the view in the scroll panels that show, the most of any; 0 when all fits.
    int overflow() const;
    /// Scrolls each control and text in turn into view, as a user would to read or press it, and gives one line for
    /// each that then does not lie wholly in the window, nor on `screen` when that free area is given. Leaves the
    /// panels scrolled.
    QStringList outOfReach(std::optional<QRect> screen = {}) const;
    /// Fails the test on what `audit` finds. Under scripts/screenshots it also saves the window, dark and light.
    void snapshot(const QString& name) const;

private:
    QList<QWidget*> reachable() const;
    QWidget* findOrNull(const QString& name, int nth) const;
    void clickIn(QWidget& widget, QPoint position) const;
    [[noreturn]] void failToFind(const QString& name) const;

    ui::AppHost& host_;
};

} // namespace zz::test
