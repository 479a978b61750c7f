#include "sandbox/core/stand_in_core.h"

#include <array>
#include <ctime>
#include <fstream>

namespace zz::sandbox {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t knownApiVersion = 1;
const std::string success;

/// The same for a tag at every test, in milliseconds.
int madeUpDelay(const std::string& tag) {
    constexpr unsigned shortest = 40;
    constexpr unsigned spread = 360;
    unsigned mixed = 0;
    for (const unsigned char byte : tag)
        mixed = (mixed * 31 + byte) % spread;
    return static_cast<int>(shortest + mixed);
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "+0000 %Y-%m-%d %H:%M:%S", std::gmtime(&now));
    return text.data();
}

} // namespace

StandInCore& StandInCore::instance() {
    static auto* const core = new StandInCore;
    return *core;
}

StandInCore::StandInCore() {
    std::thread([this] { makeUpTraffic(); }).detach();
}

void StandInCore::setupOnce(const HostApi& host) {
    call("setupOnce", {std::to_string(host.version)}, [&] {
        if (host.version == knownApiVersion)
            state_.host = host;
        return success;
    });
}

StandInCore::Reply StandInCore::setup(const std::string& baseDir, const std::string& workingDir,
                                      const std::string& tempDir, std::int64_t statusPort, int debug) {
    return call("setup", {baseDir, workingDir, tempDir, std::to_string(statusPort), std::to_string(debug)},
                [&]() -> std::string {
                    if (!state_.host.post)
                        return "setupOnce has not been called";
                    state_.statusPort = statusPort;
                    state_.workingDir = workingDir;
                    return success;
                });
}

StandInCore::Reply StandInCore::changeConfigOptions(const std::string& json) {
    return call("changeConfigOptions", {json}, [&]() -> std::string {
        Document options = Document::parse(json, nullptr, false);
        if (!options.is_object())
            return "invalid options";
        state_.options = std::move(options);
        return success;
    });
}

StandInCore::Reply StandInCore::generateConfig(const std::string& path) {
    return call("generateConfig", {path}, [&]() -> std::string {
        auto config = parseConfig(readText(path).value_or(""));
        return config ? expandConfig(std::move(*config), state_.options).dump() : "error: invalid configuration";
    });
}

StandInCore::Reply StandInCore::start(const std::string& path, int disableMemoryLimit) {
    // First, as the real core does: a start that is held has its document, and the file may go meanwhile.
    std::string text = readText(path).value_or("");
    return call("start", {path, std::to_string(disableMemoryLimit)}, [&]() -> std::string {
        if (!state_.statusPort)
            return "not set up";
        if (state_.running)
            return "already started";
        const auto config = parseConfig(text);
        if (!config)
            return "invalid configuration";
        state_.groups = groupsOf(*config);
        announce({{"status", "Starting"}});
        state_.running = true;
        state_.config = std::move(text);
        state_.uploaded = state_.downloaded = 0;
        log("WARN", "this is the sandbox core: no traffic is protected");
        log("INFO", "core started");
        announce({{"status", "Started"}});
        tellGroups();
        return success;
    });
}

StandInCore::Reply StandInCore::stop() {
    return call("stop", {}, [&] {
        if (std::exchange(state_.running, false)) {
            announce({{"status", "Stopping"}});
            log("INFO", "core stopped");
            announce({{"status", "Stopped"}});
        }
        return success;
    });
}

StandInCore::Reply StandInCore::startCommandClient(int client, std::int64_t port) {
    return call("startCommandClient", {std::to_string(client), std::to_string(port)}, [&]() -> std::string {
        if (client != statsClient && client != groupsClient && client != activeGroupsClient)
            return "unknown client";
        state_.clients.emplace(client, port);
        if (state_.running)
            client == statsClient ? tellStats(0, 0) : tellGroups();
        return success;
    });
}

StandInCore::Reply StandInCore::stopCommandClient(int client) {
    return call("stopCommandClient", {std::to_string(client)}, [&]() -> std::string {
        if (!state_.clients.contains(client))
            return "no such client";
        state_.clients.erase(state_.clients.lower_bound(client));
        return success;
    });
}

StandInCore::Reply StandInCore::selectOutbound(const std::string& groupTag, const std::string& outboundTag) {
    return call("selectOutbound", {groupTag, outboundTag}, [&]() -> std::string {
        Document* group = findGroup(groupTag);
        if (!group || (*group)["type"] != "selector")
            return "no such selector";
        const Document& items = (*group)["items"];
        if (std::none_of(items.begin(), items.end(), [&](const Document& item) { return item["tag"] == outboundTag; }))
            return "no such outbound";
        (*group)["selected"] = outboundTag;
        tellGroups();
        return success;
    });
}

StandInCore::Reply StandInCore::urlTest(const std::string& groupTag) {
    return call("urlTest", {groupTag}, [&]() -> std::string {
        Document* group = findGroup(groupTag);
        if (!group)
            return "no such group";
        for (Document& item : (*group)["items"])
            item["url-test-delay"] = madeUpDelay(item["tag"]);
        tellGroups();
        return success;
    });
}

void StandInCore::reset() {
    std::unique_lock lock(mutex_);
    steeredByTest_ = true;
    state_.scripts.clear();
    state_.holding = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return callsInProgress_ == 0; });
    state_ = State();
}

void StandInCore::script(const std::string& entry, CoreReply reply) {
    const std::lock_guard lock(mutex_);
    state_.scripts[entry].push_back(std::move(reply));
}

bool StandInCore::isHolding() {
    const std::lock_guard lock(mutex_);
    return state_.holding;
}

void StandInCore::release() {
    const std::lock_guard lock(mutex_);
    state_.holding = false;
    changed_.notify_all();
}

void StandInCore::postStatus(std::optional<std::string> text) {
    const std::lock_guard lock(mutex_);
    if (state_.statusPort)
        outbox_.post(state_.host, *state_.statusPort, std::move(text));
}

void StandInCore::postToClient(int client, std::optional<std::string> text) {
    const std::lock_guard lock(mutex_);
    tell(client, text);
}

void StandInCore::crash(const std::string& alert, const std::string& message) {
    const std::lock_guard lock(mutex_);
    state_.running = false;
    log("FATAL", message);
    announce({{"status", "Stopped"}, {"alert", alert}, {"message", message}});
}

std::vector<CoreCall> StandInCore::calls() {
    const std::lock_guard lock(mutex_);
    return state_.calls;
}

int StandInCore::overlaps() {
    const std::lock_guard lock(mutex_);
    return state_.overlaps;
}

bool StandInCore::isRunning() {
    const std::lock_guard lock(mutex_);
    return state_.running;
}

std::string StandInCore::startedConfig() {
    const std::lock_guard lock(mutex_);
    return state_.config;
}

StandInCore::Reply StandInCore::call(std::string entry, std::vector<std::string> arguments,
                                     const std::function<std::string()>& work) {
    std::unique_lock lock(mutex_);
    if (callsInProgress_++ > 0)
        ++state_.overlaps;
    const CoreReply script = takeScript(entry);
    const std::size_t index = state_.calls.size();
    state_.calls.push_back(
        {std::move(entry), std::move(arguments), std::this_thread::get_id(), std::chrono::steady_clock::now()});

    // The mutex is let go here, so that a call that overlaps is seen to.
    lock.unlock();
    lock.lock();
    if (script.hold) {
        state_.holding = true;
        changed_.wait(lock, [this] { return !state_.holding; });
    }

    Reply reply = script.text;
    if (!reply && !script.null) {
        state_.silent = script.silent;
        try {
            reply = work();
        } catch (const std::exception&) {
            reply = "error: malformed document";
        }
        state_.silent = false;
    }
    state_.calls[index].result = reply;
    --callsInProgress_;
    changed_.notify_all();
    return reply;
}

void StandInCore::makeUpTraffic() {
    constexpr std::int64_t step = 37'000;
    constexpr std::int64_t cycle = 11;
    constexpr std::int64_t downloadsPerUpload = 9;
    while (true) {
        std::this_thread::sleep_for(1s);
        const std::lock_guard lock(mutex_);
        if (state_.running && !steeredByTest_) {
            const std::int64_t uplink = step * (1 + ++state_.seconds * 7 % cycle);
            tellStats(uplink, uplink * downloadsPerUpload);
        }
    }
}

CoreReply StandInCore::takeScript(const std::string& entry) {
    std::deque<CoreReply>& waiting = state_.scripts[entry];
    if (waiting.empty())
        return {};
    CoreReply next = std::move(waiting.front());
    waiting.pop_front();
    return next;
}

void StandInCore::announce(const Document& status) {
    if (state_.statusPort && !state_.silent)
        outbox_.post(state_.host, *state_.statusPort, status.dump());
}

void StandInCore::tell(int client, const std::optional<std::string>& text) {
    for (const auto& [id, port] : state_.clients) {
        if (id == client)
            outbox_.post(state_.host, port, text);
    }
}

void StandInCore::tellStats(std::int64_t uplink, std::int64_t downlink) {
    state_.uploaded += uplink;
    state_.downloaded += downlink;
    const int connections = uplink > 0 ? 1 : 0;
    const Document stats = {
        {"connections-in", connections}, {"connections-out", connections},  {"uplink", uplink},
        {"downlink", downlink},          {"uplink-total", state_.uploaded}, {"downlink-total", state_.downloaded}};
    tell(statsClient, stats.dump());
}

void StandInCore::tellGroups() {
    if (state_.clients.contains(groupsClient))
        tell(groupsClient, state_.groups.dump());
    if (state_.clients.contains(activeGroupsClient))
        tell(activeGroupsClient, activeGroupsOf(state_.groups).dump());
}

void StandInCore::log(const std::string& level, const std::string& line) const {
    if (!state_.workingDir.empty())
        std::ofstream(pathOf(state_.workingDir) / "box.log", std::ios::app | std::ios::binary)
            << timeStamp() << ' ' << level << ' ' << line << '\n';
}

Document* StandInCore::findGroup(const std::string& tag) {
    for (Document& group : state_.groups) {
        if (state_.running && group["tag"] == tag)
            return &group;
    }
    return nullptr;
}

} // namespace zz::sandbox
