#include "core/widget/app_host.h"

#include "core/localization/locale_preferences.h"
#include "core/notification/message_area.h"
#include "core/theme/theme_preferences.h"
#include "core/widget/focus.h"
#include "core/widget/layout.h"
#include "core/widget/scroll_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace zz::ui {
namespace {

constexpr int widestMessage = 460;

bool movesFocus(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

AppHost::AppHost(Scope scope, AppThemeMode theme, QWidget* parent)
    : Panel(parent), scope_(std::move(scope)), theme_(theme) {
    applyTheme(theme);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A window in which nothing has had the focus gives it to whichever control was created first.
    setFocus();
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setAppLocale(bootT.locale());
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { revealFocused(now); });
}

AppHost::~AppHost() {
    // Views are disposed while the host is still whole.
    disconnect(qApp, nullptr, this, nullptr);
    setChildren({});
}

AppHost* AppHost::of(const QWidget& widget) {
    for (const QWidget* each = &widget; each; each = each->parentWidget()) {
        if (const auto* host = dynamic_cast<const AppHost*>(each))
            return const_cast<AppHost*>(host);
    }
    return nullptr;
}

void AppHost::setContent(Node content) {
    content_ = std::move(content);
    scheduleRebuild();
}

void AppHost::followPreferences() {
    localeWatch_ = scope_.listen(translationsProvider, [this](const Translations& t) { setAppLocale(t.locale()); });
    themeWatch_ = scope_.listen(themePreferencesProvider, [this](AppThemeMode mode) { setThemeMode(mode); });
    setAppLocale(scope_.read(translationsProvider).locale());
    setThemeMode(scope_.read(themePreferencesProvider));
}

void AppHost::setAppLocale(AppLocale locale) {
    texts_ = Translations(locale);
    words_ = kitWords(locale);
    setLayoutDirection(isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    // Reaches the toolkit's own controls that exist already: each took the default locale when it was made.
    setLocale(toQLocale(locale));
    update();
    scheduleRebuild();
}

void AppHost::setThemeMode(AppThemeMode mode) {
    theme_ = mode;
    applyTheme(mode);
}

int AppHost::openModal(Modal modal) {
    modals_.push_back({.id = ++lastModalId_, .modal = std::move(modal), .focusOnClose = window()->focusWidget()});
    scheduleRebuild();
    return lastModalId_;
}

void AppHost::closeModal(int id) {
    if (const auto open = std::ranges::find(modals_, id, &OpenModal::id); open != modals_.end()) {
        open->closed = true;
        scheduleRebuild();
    }
}

QWidget* AppHost::topModal() const {
    const auto top = std::ranges::find_if(modals_.rbegin(), modals_.rend(),
                                          [](const OpenModal& open) { return open.layer && !open.closed; });
    return top == modals_.rend() ? nullptr : top->layer.data();
}

bool AppHost::isCovered(const QWidget& widget) const {
    const QWidget* top = topModal();
    return top && !top->isAncestorOf(&widget);
}

QWidget* AppHost::messageArea() const {
    return items().empty() ? nullptr : items().back().widget;
}

void AppHost::scheduleRebuild() {
    if (std::exchange(rebuildPending_, true))
        return;
    post([this, alive = Guard(this)] {
        if (alive && rebuildPending_)
            rebuild();
    });
}

void AppHost::rebuild() {
    rebuildPending_ = false;
    builtNarrow_ = isNarrow();
    const QPointer<QWidget> focusAgain = dropClosedModals();
    setChildren({content_, each(modals_, [this](const OpenModal& open) { return layerFor(open); }), messageAreaNode()});
    for (const Item& item : items())
        item.widget->raise();
    arrangeNow();
    if (focusAgain && focusAgain->isVisibleTo(this))
        requestFocus(*focusAgain);
    if (QWidget* top = topModal(); top && !top->isAncestorOf(window()->focusWidget()))
        top->setFocus();
}

/// Gives the widget that gets the focus back, if the top modal was among the closed.
QPointer<QWidget> AppHost::dropClosedModals() {
    std::optional<QPointer<QWidget>> inherited;
    for (OpenModal& open : modals_) {
        if (inherited)
            open.focusOnClose = *std::exchange(inherited, std::nullopt);
        if (open.closed)
            inherited = open.focusOnClose;
    }
    std::erase_if(modals_, [](const OpenModal& open) { return open.closed; });
    return inherited.value_or(nullptr);
}

Node AppHost::layerFor(const OpenModal& open) {
    return custom<ModalLayer>([this, id = open.id, modal = open.modal](ModalLayer& layer) {
               std::ranges::find(modals_, id, &OpenModal::id)->layer = &layer;
               layer.setModal(modal);
           })
        .key("modal-" + QString::number(open.id));
}

void AppHost::arrange() {
    for (const Item& item : items()) {
        if (item.widget != messageArea()) {
            place(item, rect());
            continue;
        }
        // Only as large as the messages, so that it takes no click meant for the page.
        const int own = std::min({widestMessage, width() - 2 * gap::m, item.naturalWidth()});
        const int high = item.heightFor(own);
        place(item, {(width() - own) / 2, height() - gap::m - high, own, high});
    }
}

bool AppHost::event(QEvent* event) {
    const QEvent::Type type = event->type();
    // The first frame is never blank, nor laid out for another width.
    if ((type == QEvent::Show && rebuildPending_) || (type == QEvent::Resize && builtNarrow_ != isNarrow()))
        rebuild();
    // Qt 6.4 does not tell of the OS's switch between light and dark; the user comes back to the window after it.
    if (theme_ == AppThemeMode::system && (type == QEvent::WindowActivate || type == QEvent::ThemeChange))
        applyTheme(theme_);
    return Panel::event(event);
}

bool AppHost::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        setKeyboardInUse(false);
    else if (event->type() == QEvent::KeyPress && movesFocus(static_cast<QKeyEvent*>(event)->key()))
        setKeyboardInUse(true);
    return false;
}

QWidget& AppHost::focusScope() {
    QWidget* top = topModal();
    return top ? *top : *this;
}

bool AppHost::focusNextPrevChild(bool next) {
    moveFocus(focusScope(), next);
    return true;
}

void AppHost::revealFocused(QWidget* focused) {
    if (!focused || focused == this || !isAncestorOf(focused))
        return;
    if (focused->focusPolicy() == Qt::NoFocus)
        return;
    // Later, because a control that has just appeared has no place yet.
    post([control = QPointer(focused)] {
        if (!control || !control->hasFocus() || QApplication::mouseButtons() != Qt::NoButton)
            return;
        const bool inFullView = control->visibleRegion().boundingRect() == control->rect();
        for (QWidget* each = control->parentWidget(); each; each = each->parentWidget()) {
            auto* panel = dynamic_cast<ScrollPanel*>(each);
            if (panel && !panel->centresFocus)
                panel->bringIntoView(*control);
            else if (panel && (keyboardInUse() || !inFullView))
                panel->reveal(*control);
        }
    });
}

void AppHost::scrollByPages(int pages) {
    const QList<QWidget*> all = focusScope().findChildren<QWidget*>();
    ScrollPanel* largest = nullptr;
    for (QWidget* widget : all) {
        auto* panel = dynamic_cast<ScrollPanel*>(widget);
        if (panel && panel->isVisible() && panel->canScroll() && (!largest || panel->width() > largest->width()))
            largest = panel;
    }
    if (largest)
        largest->scrollByPages(pages);
}

void AppHost::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
        moveFocus(focusScope(), true);
        break;
    case Qt::Key_Up:
        moveFocus(focusScope(), false);
        break;
    case Qt::Key_PageDown:
        scrollByPages(1);
        break;
    case Qt::Key_PageUp:
        scrollByPages(-1);
        break;
    case Qt::Key_Escape:
    case Qt::Key_Back:
        if (!modals_.empty())
            modals_.back().modal.onEscape();
        break;
    default:
        event->ignore();
    }
}

void AppHost::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), color(Role::window));
}

} // namespace zz::ui
