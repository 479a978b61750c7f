#include "sandbox/core/outbox.h"

#include <thread>

namespace zz::sandbox {

Outbox::Outbox() {
    std::thread([this] { serve(); }).detach();
}

void Outbox::post(HostApi host, std::int64_t port, std::optional<std::string> text) {
    if (!host.post)
        return;
    std::unique_lock lock(mutex_);
    letters_.emplace_back([host, port, text = std::move(text)] { host.post(port, text ? text->c_str() : nullptr); });
    const std::uint64_t ticket = ++accepted_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return posted_ >= ticket; });
}

void Outbox::serve() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !letters_.empty(); });
        // The text is freed at once: a host that kept the pointer instead of a copy is caught by the sanitizer.
        letters_.front()();
        letters_.pop_front();
        ++posted_;
        changed_.notify_all();
    }
}

} // namespace zz::sandbox
