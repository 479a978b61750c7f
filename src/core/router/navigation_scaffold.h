#pragma once
/// The app's destinations beside the page: a rail, or a drawer in a narrow window.

#include "core/widget/action.h"
#include "core/widget/node.h"

namespace zz::ui {

class View;

struct Destination {
    Icon icon = Icon::none;
    QString label;
    Action onSelected;
    bool selected = false;
    /// A count (see `countBadge`); a dot for an empty text.
    std::optional<QString> badge;
    Tone badgeTone = Tone::error;
    /// Read out in place of the badge's text, which a dot lacks.
    QString badgeDescription = {};
};

Node navigationScaffold(std::vector<Destination> destinations, Node body);

/// The button that opens the drawer of the scaffold around `view`; nothing when there is no drawer.
Node drawerButtonFor(const View& view);

} // namespace zz::ui
