#pragma once

#include "core/logger/log_path_resolver.h"
#include "features/log/data/log_repository.h"
#include "features/log/view/logs_page.h"
#include "settings_window.h"
#include "support/singbox/sandbox_core.h"

#include <QFile>

namespace zz::test {

/// A line as the core writes it.
inline QByteArray coreLine(const char* level, const QByteArray& message) {
    return QByteArray("+0300 2024-05-01 10:00:00 ") + level + ' ' + message + '\n';
}

/// The logs page over the stand-in core and the log files of the test's home.
struct LogsScreen : SettingsWindow {
    explicit LogsScreen(const Variant& variant = {}) : SettingsWindow(variant) {
        await(app.future(appDirectoriesProvider));
        paths = app.read(logPathResolverProvider);
        await(app.future(logRepositoryProvider));
    }

    void open() { window.showPage(ui::view<LogsOverviewPage>(), "/logs", {"/"}); }

    void append(const QByteArray& lines) const {
        QFile file(paths.coreFile());
        if (!file.open(QIODevice::Append) || file.write(lines) != lines.size())
            throw Error("cannot write the core's log");
    }

    SandboxCore core{app};
    LogPathResolver paths{{}};
};

} // namespace zz::test
