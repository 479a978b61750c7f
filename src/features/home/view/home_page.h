/// The connect button and the servers: side by side, or above each other in a narrow window.
#pragma once

#include "core/state/provider.h"
#include "core/widget/view.h"

namespace zz {

struct ConnectionSummary;

/// Buttons of other features that the app puts in the home page's app bar, before its own.
using HomeActions = std::function<ui::Nodes()>;
extern const Provider<HomeActions> homeActionsProvider;

class HomePage final : public ui::View {
public:
    /// `actions` are the app bar's buttons, which belong to other features.
    void setProps(ui::Nodes actions) { actions_ = std::move(actions); }

    ui::Node build() override;

private:
    ui::Node title();
    ui::Node connection();
    ui::Node serverBadge(const ConnectionSummary& summary);
    Task<> toggle();

    ui::Nodes actions_;
    bool toggling_ = false;
};

} // namespace zz
