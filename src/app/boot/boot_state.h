/// What the boot gate shows: a status for each of its rows, and at most one block that waits for the user.
#pragma once

#include "core/state/provider.h"

#include <array>

namespace zz {

enum class BootRow {
    systemProxy,
    internet,
    secureConnection,
    ipStage,
    cdnStage,
    apiStage,
    gatewayStage,
    appWindow,
    workDirs,
    filterRules,
    deepLink,
    appInfo,
    loadSettings,
    importSettings,
    autoLaunch,
    createErrorLog,
    startErrorLog,
    vpnCore,
    systemTray,
    startUi,
};
inline constexpr int bootRowCount = std::to_underlying(BootRow::startUi) + 1;

/// In the language of the start-up screens. A row outside the list is named by its index, and one whose text is
/// missing as an unknown step.
QString labelOf(BootRow row);

enum class BootStatus { pending, running, done, failed, skipped };

struct BootBlock {
    enum class Kind { systemProxy, noInternet, noInternetThroughVpn, netError, stepError, fatal };

    Kind kind;
    QString message = {};
    /// The row of the step that failed.
    BootRow row = {};

    bool operator==(const BootBlock&) const = default;
};

/// What the user can answer. `proceed` also stands for a check that passed by itself.
enum class BootChoice { proceed, disableProxy, retry, skip, launchAsIs, startOffline, clearAllData };

struct BootState {
    std::array<BootStatus, bootRowCount> rows{};
    std::optional<BootBlock> block;

    BootStatus statusOf(BootRow row) const { return rows.at(std::to_underlying(row)); }
    bool hasStarted() const { return statusOf(BootRow::systemProxy) != BootStatus::pending; }
    bool isWaitingForNetwork() const;
    /// From 0 to 1.
    double progress() const;

    bool operator==(const BootState&) const = default;
};

extern const StateProvider<BootState> bootStateProvider;

void markBootRow(const Scope& scope, BootRow row, BootStatus status);
void showBootBlock(const Scope& scope, std::optional<BootBlock> block);

} // namespace zz
