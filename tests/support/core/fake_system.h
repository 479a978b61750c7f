/// Keeps a test from opening a browser, starting a program, ending the process or touching the clipboard.
#pragma once

#include "core/services/app_process.h"
#include "core/services/clipboard.h"
#include "core/state/container.h"
#include "core/utils/uri_utils.h"

namespace zz::test {

/// Overrides those providers and records what is asked of them. It must live as long as they are used.
struct FakeSystem {
    explicit FakeSystem(Container& container) {
        container.overrideWithValue(urlOpenerProvider,
                                    {.canOpen = [this](const QUrl&) { return completed(canOpenUrls); },
                                     .open = [this](const QUrl& url) { return openedUrls << url, completed(true); }});
        container.overrideWithValue(appProcessProvider,
                                    {.executablePath = [] { return QString("app.exe"); },
                                     .startDetached =
                                         [this](const QString& program, const QStringList& arguments) {
                                             startedPrograms << (QStringList{program} + arguments);
                                         },
                                     .scheduleRelaunch = [this](const QString&) { ++relaunches; },
                                     .exit = [this](int code) { exitCode = code; }});
        container.overrideWithValue(clipboardProvider, {.text = [this] { return clipboard; },
                                                        .setText = [this](const QString& text) { clipboard = text; }});
    }
    FakeSystem(const FakeSystem&) = delete;

    bool canOpenUrls = true;
    QList<QUrl> openedUrls;
    /// Each is the program and then its arguments.
    QList<QStringList> startedPrograms;
    int relaunches = 0;
    std::optional<int> exitCode;
    QString clipboard;
};

} // namespace zz::test
