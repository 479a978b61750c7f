#include "core/widget/menu.h"

#include "core/widget/app_host.h"
#include "core/widget/layout.h"
#include "core/widget/tile.h"

namespace zz::ui {

void showMenu(QWidget& anchor, std::vector<MenuItem> items, int selected) {
    AppHost* host = AppHost::of(anchor);
    const auto id = std::make_shared<int>();
    const Action close = [host, id] { host->closeModal(*id); };
    Nodes rows;
    for (int i = 0; i < int(items.size()); ++i) {
        const auto choose = [close, action = items[i].onSelected, anchor = QPointer(&anchor)] {
            close();
            // The action belongs to the anchor's page, which may have gone while the menu was open.
            if (anchor && anchor->isVisible())
                action();
        };
        rows.push_back(tile(items[i].text, choose)
                           .icon(items[i].icon)
                           .selected(i == selected)
                           .trailing(i == selected ? Icon::check : Icon::none)
                           .autofocus(i == std::max(selected, 0)));
    }
    *id = host->openModal({.content = scroll(column(std::move(rows)).gap(0).padding(gap::xs)),
                           .placement = Modal::Placement::belowAnchor,
                           .anchor = &anchor,
                           .onEscape = close,
                           .onOutsideClick = close});
}

} // namespace zz::ui
