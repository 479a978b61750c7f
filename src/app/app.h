/// One run of the app: the state container and the window, first with the boot gate and then with the shell.
#pragma once

#include "app/boot/boot_sequence.h"
#include "app/bootstrap.h"
#include "core/state/container.h"
#include "features/window/view/main_window.h"
#include "features/window/window_notifier.h"

namespace zz {

class App final : public Guarded {
public:
    App(const LaunchOptions& options, AppThemeMode theme);

    Container& container() { return container_; }
    MainWindow& window() { return *window_; }

private:
    WindowControls windowControls();
    Task<> boot();
    void showShell();

    Container container_;
    BootSequence sequence_{container_, [this] { showShell(); }};
    std::unique_ptr<MainWindow> window_;
    Subscription laterStarts_;
};

} // namespace zz
