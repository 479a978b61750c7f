#include "singbox/service/status_receiver.h"

namespace zz {
namespace {

Result<SingboxStatus> decode(const MessagePort::Message& message) {
    try {
        if (!message)
            throw Error("the status message is no text");
        const auto json = parseJson(message->toUtf8());
        if (!json)
            throw Error("the status message is not JSON");
        return SingboxStatus::fromEvent(*json);
    } catch (...) {
        return std::unexpected(std::current_exception());
    }
}

} // namespace

StatusReceiver::StatusReceiver() : port_([this](const MessagePort::Message& message) { receive(message); }) {
    history_->live.add(SingboxStatus::stopped());
}

Stream<SingboxStatus> StatusReceiver::stream() const {
    return Stream<SingboxStatus>([history = history_](Observer<SingboxStatus> observer) {
        const auto deliver = [observer](const Event& event) {
            event ? observer.onValue(*event) : observer.onError(event.error());
        };
        history->wasListenedTo = true;
        const std::vector<Event> unseen = std::exchange(history->unseen, {});
        // The last of them is the one that the stream replays.
        for (std::size_t i = 0; i + 1 < unseen.size(); ++i)
            deliver(unseen[i]);
        return history->live.stream().listen(deliver);
    });
}

void StatusReceiver::receive(const MessagePort::Message& message) {
    const Event event = decode(message);
    if (!history_->wasListenedTo)
        history_->unseen.push_back(event);
    history_->live.add(event);
}

} // namespace zz
