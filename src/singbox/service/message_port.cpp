#include "singbox/service/message_port.h"

#include "async/jobs.h"
#include "base/encoding.h"

#include <map>
#include <mutex>

namespace zz {
namespace {

constexpr std::int64_t apiVersion = 1;

using Receiver = std::function<void(const MessagePort::Message&)>;

/// Other threads only ask whether a port is open; receivers are copied, called and destroyed on the UI thread.
class OpenPorts {
public:
    std::int64_t open(Receiver receiver) {
        const std::lock_guard lock(mutex_);
        receivers_.emplace(++lastNumber_, std::move(receiver));
        return lastNumber_;
    }

    void close(std::int64_t port) {
        const std::lock_guard lock(mutex_);
        receivers_.erase(port);
    }

    bool isOpen(std::int64_t port) {
        const std::lock_guard lock(mutex_);
        return receivers_.contains(port);
    }

    Receiver receiverOf(std::int64_t port) {
        const std::lock_guard lock(mutex_);
        const auto found = receivers_.find(port);
        return found == receivers_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    std::map<std::int64_t, Receiver> receivers_;
    std::int64_t lastNumber_ = 0;
};

/// Never destroyed: the core may post while the process ends.
OpenPorts& ports() {
    static auto* const instance = std::make_unique<OpenPorts>().release();
    return *instance;
}

/// Runs on the core's threads, so nothing may be thrown out of it, and the text is copied before it returns.
bool postText(std::int64_t port, const char* utf8) noexcept {
    try {
        if (!ports().isOpen(port))
            return false;
        post([port, message = utf8 ? decodeUtf8(utf8) : std::nullopt] {
            if (const Receiver receive = ports().receiverOf(port))
                receive(message);
        });
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

const PortMessagingApi& portMessagingApi() {
    static constexpr PortMessagingApi api{apiVersion, &postText};
    return api;
}

MessagePort::MessagePort(std::function<void(const Message&)> receive) : number_(ports().open(std::move(receive))) {}

MessagePort::~MessagePort() {
    ports().close(number_);
}

} // namespace zz
