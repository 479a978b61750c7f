/// The one object through which the program drives the VPN core. docs/core-interface.md describes the other side.
#pragma once

#include "async/stream.h"
#include "async/task.h"
#include "core/directories/app_directories.h"
#include "singbox/model/singbox_config_option.h"
#include "singbox/model/singbox_outbound.h"
#include "singbox/model/singbox_stats.h"
#include "singbox/model/singbox_status.h"

#include <QStringList>

namespace zz {

/// A value, or the core's error text.
template <class T = void> using CoreResult = std::expected<T, QString>;

/// A call into the core, made anew each time it is run: `co_await service->stop()()`. Calls reach the core one at a
/// time, in the order in which they were run. A fault of the bridge (no library, no such export, a result that is
/// no text) fails the task.
template <class T = void> using CoreTask = LazyTask<CoreResult<T>>;

class SingboxService {
public:
    virtual ~SingboxService() = default;

    /// Opens the status port; once, before `setup` and `watchStatus`, which throw without it. A second call fails.
    virtual Task<> init() = 0;

    virtual CoreTask<> setup(Directories directories, bool debug) = 0;
    virtual CoreTask<> changeOptions(SingboxConfigOption options) = 0;
    /// The complete configuration that the core would run for this file with the current options.
    virtual CoreTask<QString> generateFullConfigByPath(QString path) = 0;
    /// Success means only that the core took the file. "Started" may arrive before or after it, or never.
    virtual CoreTask<> start(QString path, bool disableMemoryLimit) = 0;
    virtual CoreTask<> stop() = 0;

    /// Gives a new listener the latest status or error at once; stopped until the core has posted. It never ends.
    virtual Stream<SingboxStatus> watchStatus() = 0;

    /// Each of these three runs a client in the core from its first listener to its last, and is then finished: ask
    /// again for a new one. A bad message is an error event; a refused start is an error that ends the stream.
    virtual Stream<SingboxStats> watchStats() = 0;
    virtual Stream<QList<SingboxOutboundGroup>> watchGroups() = 0;
    /// Unlike the two above, every call makes a client of its own.
    virtual Stream<QList<SingboxOutboundGroup>> watchActiveGroups() = 0;

    virtual CoreTask<> selectOutbound(QString groupTag, QString outboundTag) = 0;
    /// The delays arrive later, in the groups.
    virtual CoreTask<> urlTest(QString groupTag) = 0;

    /// The last 300 lines of the core's log: at once, and after each change of the file. A file that is missing at the
    /// start, unreadable or not UTF-8 ends the stream with an error.
    virtual Stream<QStringList> watchLogs(QString path) = 0;
    /// Forgets the lines read so far. Leaves the file alone and never fails.
    virtual CoreTask<> clearLogs() = 0;
};

} // namespace zz
