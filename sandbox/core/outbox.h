/// The stand-in's own thread, from which all of its messages are posted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace zz::sandbox {

/// The table that "setupOnce" receives, as docs/core-interface.md gives it.
struct HostApi {
    std::int64_t version = 0;
    bool (*post)(std::int64_t port, const char* utf8) = nullptr;
};

/// Must live until the process ends, as its thread does.
class Outbox {
public:
    Outbox();

    /// Returns once the host has the text, so that tests need not wait. No text posts a null pointer.
    void post(HostApi host, std::int64_t port, std::optional<std::string> text);

private:
    [[noreturn]] void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> letters_;
    std::uint64_t accepted_ = 0;
    std::uint64_t posted_ = 0;
};

} // namespace zz::sandbox
