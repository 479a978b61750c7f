#include "app/boot/boot_state.h"

#include "core/appwrite/connect_stage.h"
#include "core/localization/translations.h"

namespace zz {

const StateProvider<BootState> bootStateProvider("bootState", {});

QString labelOf(BootRow row) {
    const auto& steps = bootT.bootstrap.steps;
    const int index = std::to_underlying(row);
    if (index < 0 || index >= bootRowCount)
        return steps.fallback(index);
    const auto stage = [&](int index) { return steps.stage(index + 1, title(appwriteConnectStages.at(index))); };
    const std::array<QString, bootRowCount> labels{steps.systemProxy(),
                                                   steps.internet(),
                                                   steps.secureConnection(),
                                                   stage(0),
                                                   stage(1),
                                                   stage(2),
                                                   stage(3),
                                                   steps.appWindow(),
                                                   steps.workDirs(),
                                                   steps.filterRules(),
                                                   steps.deepLink(),
                                                   steps.appInfo(),
                                                   steps.loadSettings(),
                                                   steps.importSettings(),
                                                   steps.autoLaunch(),
                                                   steps.createErrorLog(),
                                                   steps.startErrorLog(),
                                                   steps.vpnCore(),
                                                   steps.systemTray(),
                                                   steps.startUi()};
    const QString& label = labels.at(index);
    return label.isEmpty() ? steps.unknown() : label;
}

bool BootState::isWaitingForNetwork() const {
    return statusOf(BootRow::internet) == BootStatus::running ||
           statusOf(BootRow::secureConnection) == BootStatus::running;
}

double BootState::progress() const {
    const auto isOver = [](BootStatus status) {
        return status != BootStatus::pending && status != BootStatus::running;
    };
    return static_cast<double>(std::ranges::count_if(rows, isOver)) / bootRowCount;
}

void markBootRow(const Scope& scope, BootRow row, BootStatus status) {
    BootState state = scope.read(bootStateProvider);
    state.rows.at(std::to_underlying(row)) = status;
    scope.set(bootStateProvider, state);
}

void showBootBlock(const Scope& scope, std::optional<BootBlock> block) {
    BootState state = scope.read(bootStateProvider);
    state.block = std::move(block);
    scope.set(bootStateProvider, state);
}

} // namespace zz
