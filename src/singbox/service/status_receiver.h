/// Turns what the core posts to the status port into a stream that replays its latest event.
#pragma once

#include "async/stream.h"
#include "singbox/model/singbox_status.h"
#include "singbox/service/message_port.h"

namespace zz {

class StatusReceiver {
public:
    StatusReceiver();

    std::int64_t port() const { return port_.number(); }

    /// The first listener gets every event so far, later ones the latest: stopped, when there was none.
    Stream<SingboxStatus> stream() const;

private:
    using Event = Result<SingboxStatus>;
    struct History {
        std::vector<Event> unseen;
        bool wasListenedTo = false;
        StreamController<Event> live{{.replayLatest = true}};
    };

    void receive(const MessagePort::Message& message);

    std::shared_ptr<History> history_ = std::make_shared<History>();
    MessagePort port_;
};

} // namespace zz
