/// The general part of the settings page: the look, the window, the start, and the routing choices that every user
/// meets.
#pragma once

#include "core/widget/view.h"

namespace zz {

class GeneralSettingTiles final : public ui::View {
public:
    ui::Node build() override;

private:
    ui::Node themeTile();
    ui::Node perAppProxyTile();
    ui::Node vpnExceptionsTile();

    Task<> chooseTheme();
    /// The tile never chooses the mode that lists the programs that use the VPN: only its page does.
    Task<> switchPerAppProxy(bool enabled);
    Task<> openPerAppProxy(bool enabled);
};

} // namespace zz
