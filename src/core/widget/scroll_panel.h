#pragma once
/// The widget behind `scroll`: one child, moved up and down under a thin bar that lies over its padding.

#include "core/widget/action.h"
#include "core/widget/composite.h"

class QScrollBar;
class QVariantAnimation;

namespace zz::ui {

class ScrollPanel : public Panel<> {
public:
    explicit ScrollPanel(QWidget* parent);

    void setContent(const Node& content);
    bool canScroll() const;
    /// How far the content reaches below the view; 0 when it fits.
    int overflow() const;
    /// Brings a descendant to the middle of the view, as far as the content allows.
    void reveal(const QWidget& descendant);
    /// Scrolls at once, and only as far as it takes to show the whole descendant, or its top when it is higher than
    /// the view.
    void bringIntoView(const QWidget& descendant);
    void scrollByPages(int pages);

    Action onPull;
    /// Whether a control that gains the focus glides to the middle, or is only brought into view.
    bool centresFocus = true;

protected:
    void arrange() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void glideTo(int offset);

    QScrollBar* bar_;
    QVariantAnimation* glide_ = nullptr;
    std::optional<double> pullStart_;
};

} // namespace zz::ui
