/// Where the chat client's log lines go. No line holds a frame, a URL or a message's text.
#pragma once

#include "async/jobs.h"

namespace zz::helpdesk {

struct Diagnostics {
    std::function<void(const QString& line)> note = [](const QString&) {};
    /// An error that the client survives and no caller is there to receive.
    std::function<void(const QString& what, const ErrorPtr& error)> failure = reportUnhandledError;
};

} // namespace zz::helpdesk
