/// The stand-in for the VPN core: it keeps the real core's side of the contract and moves no traffic.
#pragma once

#include "sandbox/core/core_control.h"
#include "sandbox/core/document.h"
#include "sandbox/core/outbox.h"

#include <map>

namespace zz::sandbox {

class StandInCore final : public CoreControl {
public:
    /// None is a null result.
    using Reply = std::optional<std::string>;

    /// Never destroyed, as its threads never end.
    static StandInCore& instance();

    void setupOnce(const HostApi& host);
    Reply setup(const std::string& baseDir, const std::string& workingDir, const std::string& tempDir,
                std::int64_t statusPort, int debug);
    Reply changeConfigOptions(const std::string& json);
    Reply generateConfig(const std::string& path);
    Reply start(const std::string& path, int disableMemoryLimit);
    Reply stop();
    Reply startCommandClient(int client, std::int64_t port);
    Reply stopCommandClient(int client);
    Reply selectOutbound(const std::string& groupTag, const std::string& outboundTag);
    Reply urlTest(const std::string& groupTag);

    void reset() override;
    void script(const std::string& entry, CoreReply reply) override;
    bool isHolding() override;
    void release() override;
    void postStatus(std::optional<std::string> text) override;
    void postToClient(int client, std::optional<std::string> text) override;
    void crash(const std::string& alert, const std::string& message) override;
    std::vector<CoreCall> calls() override;
    int overlaps() override;
    bool isRunning() override;
    std::string startedConfig() override;

private:
    struct State {
        HostApi host;
        std::optional<std::int64_t> statusPort;
        std::string workingDir;
        Document options = Document::object();
        bool running = false;
        std::string config;
        Document groups = Document::array();
        std::multimap<int, std::int64_t> clients;
        std::int64_t seconds = 0;
        std::int64_t uploaded = 0;
        std::int64_t downloaded = 0;

        std::map<std::string, std::deque<CoreReply>> scripts;
        std::vector<CoreCall> calls;
        int overlaps = 0;
        bool holding = false;
        bool silent = false;
    };

    StandInCore();

    /// Records the call, follows its script, and does `work` with the mutex held.
    Reply call(std::string entry, std::vector<std::string> arguments, const std::function<std::string()>& work);
    [[noreturn]] void makeUpTraffic();

    // The caller holds the mutex.
    CoreReply takeScript(const std::string& entry);
    void announce(const Document& status);
    void tell(int client, const std::optional<std::string>& text);
    void tellStats(std::int64_t uplink, std::int64_t downlink);
    void tellGroups();
    void log(const std::string& level, const std::string& line) const;
    Document* findGroup(const std::string& tag);

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_;
    int callsInProgress_ = 0;
    bool steeredByTest_ = false;
    Outbox outbox_;
};

} // namespace zz::sandbox
