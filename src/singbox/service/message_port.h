/// The numbered ports to which the core posts texts from threads of its own.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace zz {

/// What "setupOnce" receives. Its layout is part of the contract with the core.
struct PortMessagingApi {
    std::int64_t version;
    bool (*post)(std::int64_t port, const char* utf8);
};

/// Valid until the process ends.
const PortMessagingApi& portMessagingApi();

/// Open while it lives. A number is never used twice, so a late message cannot reach a newer port.
class MessagePort {
public:
    /// None stands for a message that is no text: a null pointer, or bytes that are not UTF-8.
    using Message = std::optional<QString>;

    /// `receive` runs on the UI thread, in the order of posting, and may destroy the port.
    explicit MessagePort(std::function<void(const Message&)> receive);
    ~MessagePort();
    Q_DISABLE_COPY_MOVE(MessagePort)

    std::int64_t number() const { return number_; }

private:
    std::int64_t number_;
};

} // namespace zz
