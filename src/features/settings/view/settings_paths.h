#pragma once
/// Where the settings pages are in the route table.

namespace zz::settingsPaths {

inline constexpr char settings[] = "/settings";
inline constexpr char perAppProxy[] = "/settings/per-app-proxy";
inline constexpr char vpnExceptions[] = "/settings/vpn-exceptions";
inline constexpr char logs[] = "/logs";
inline constexpr char about[] = "/about";

} // namespace zz::settingsPaths
