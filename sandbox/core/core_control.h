/// How a test steers and inspects the stand-in core: one export beside the ten of the real library.
///
/// Left alone, the stand-in behaves well: "start" posts Starting and Started, "stop" posts Stopping and Stopped, and
/// the clients get statistics and the configuration's groups. It refuses bad JSON, a start before "setup" and a second
/// start. Everything here may be called from any thread. An `entry` is the name of an export, such as "start".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zz::sandbox {

struct CoreCall {
    std::string entry;
    /// Numbers in decimal.
    std::vector<std::string> arguments;
    std::thread::id thread;
    std::chrono::steady_clock::time_point began;
    /// None while the call runs and for a null result.
    std::optional<std::string> result;
};

/// What one call does out of the ordinary.
struct CoreReply {
    /// Returned in place of doing the work: an error text, a made-up configuration, or bytes that are no UTF-8.
    std::optional<std::string> text;
    /// Returns a null pointer in place of doing the work.
    bool null = false;
    /// Blocks, before the work, until `release`. A "start" has read its file by then.
    bool hold = false;
    /// Does the work but posts no status: the test posts what it likes, when it likes.
    bool silent = false;
};

class CoreControl {
public:
    static constexpr int statsClient = 1;
    static constexpr int groupsClient = 5;
    static constexpr int activeGroupsClient = 13;

    /// Back to the state after loading, but without the timer that makes up traffic each second. Releases a held call.
    virtual void reset() = 0;

    /// For the next call of `entry` that has no reply yet.
    virtual void script(const std::string& entry, CoreReply reply) = 0;
    virtual bool isHolding() = 0;
    /// Lets the held call go on.
    virtual void release() = 0;

    /// These post from the core's own thread and return once that is done. No text posts a null pointer.
    virtual void postStatus(std::optional<std::string> text) = 0;
    virtual void postToClient(int client, std::optional<std::string> text) = 0;
    /// The running core fails by itself: it stops, and posts that with this alert and message.
    virtual void crash(const std::string& alert, const std::string& message) = 0;

    virtual std::vector<CoreCall> calls() = 0;
    /// How many calls began while another was in progress.
    virtual int overlaps() = 0;
    virtual bool isRunning() = 0;
    /// The text of the file that the last successful "start" read.
    virtual std::string startedConfig() = 0;

protected:
    ~CoreControl() = default;
};

/// The export that gives the `CoreControl*`.
inline constexpr auto coreControlExport = "sandboxCoreControl";

} // namespace zz::sandbox
