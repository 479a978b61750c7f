#pragma once
/// The widgets behind nodes that have children. They lay out width first, then height, so that wrapped text always
/// gets the lines it needs. For the kit's own use.

#include "core/widget/node.h"

#include <QEvent>

namespace zz::ui {

class Composite {
public:
    struct Item {
        QString id;
        const std::type_info* type = nullptr;
        QWidget* widget = nullptr;
        Traits traits;

        int naturalWidth() const;
        int heightFor(int width) const;
        /// Whether it can give up width, by wrapping or eliding.
        bool shrinks() const;
    };

    virtual ~Composite() = default;

    /// Keeps, creates and removes child widgets to match `nodes`.
    void setChildren(const Nodes& nodes);
    const std::vector<Item>& items() const { return items_; }

    /// Lays out everything that a change in the size of `widget` can move.
    static void relayoutAround(QWidget& widget);

protected:
    explicit Composite(QWidget& self) : self_(self) {}

    // By default the children lie on top of each other and fill the container.
    virtual int naturalWidth() const;
    virtual int heightFor(int width) const;
    virtual void arrange();
    /// The container has left the tree; it is deleted once control is back in the event loop.
    virtual void unmounted() {}

    /// `area` is given for left-to-right and mirrored here.
    void place(const Item& item, const QRect& area);
    void arrangeNow();

private:
    Item adopt(const QString& id, const Node& node, std::vector<Item>& previous);
    static void retire(QWidget& widget);

    QWidget& self_;
    std::vector<Item> items_;
};

template <class Base = QWidget> class Panel : public Base, public Composite {
public:
    explicit Panel(QWidget* parent) : Base(parent), Composite(static_cast<QWidget&>(*this)) {}

    QSize sizeHint() const override { return {naturalWidth(), 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Resize)
            arrangeNow();
        else if (event->type() == QEvent::LayoutRequest)
            relayoutAround(*this);
        return Base::event(event);
    }
};

} // namespace zz::ui
