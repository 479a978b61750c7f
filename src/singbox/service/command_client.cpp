#include "singbox/service/command_client.h"

namespace zz {
namespace {

constexpr int statsClientId = 1;
constexpr int groupsClientId = 5;
constexpr int activeGroupsClientId = 13;
constexpr QLatin1String errorMark("error:");

ErrorPtr errorOf(const QString& text) {
    return std::make_exception_ptr(Error(text));
}

Task<> stopInCore(CoreCaller core, int id, QString name) {
    const CoreCaller::Call call = [id](const SingboxNativeLibrary& library) { return library.stopCommandClient(id); };
    const Result<QString> result = co_await attempt(core.onUiThread(call));
    if (!result || !result->isEmpty())
        coreLogger().error("error stopping " + name + " client: " + (result ? *result : errorText(result.error())));
}

} // namespace

CommandClient::Kind CommandClient::stats() {
    return {.id = statsClientId,
            .name = "stats",
            .logger = coreLogger(),
            .notTextPrefix = "[service status client] unexpected type, msg: ",
            .errorPrefix = "[service stats client] error received: ",
            .stoppingLine = "stopping stats command client"};
}

CommandClient::Kind CommandClient::groups() {
    return {.id = groupsClientId,
            .name = "groups",
            .logger = coreLogger().child("watchGroups"),
            .notTextPrefix = "unexpected type, msg: ",
            .errorPrefix = "error received: ",
            .stoppingLine = "stopping"};
}

CommandClient::Kind CommandClient::activeGroups() {
    return {.id = activeGroupsClientId,
            .name = "active groups",
            .logger = coreLogger().child("[ActiveGroupsClient]"),
            .notTextPrefix = "unexpected type, msg: ",
            .stoppingLine = "stopping"};
}

CommandClient::CommandClient(Kind kind, CoreCaller core)
    : kind_(std::move(kind)), core_(std::move(core)),
      port_(std::in_place, [this](const MessagePort::Message& message) { receive(message); }),
      controller_({.onListen = [this] { detach(start(), "command client"); }, .onCancel = [this] { stop(); }}) {}

Stream<Json> CommandClient::messages() {
    return Stream<Json>([self = shared_from_this()](Observer<Json> observer) {
        Subscription listening = self->controller_.stream().listen(observer.onValue, observer.onError, observer.onDone);
        return Subscription([self, listening = std::move(listening)]() mutable { listening.cancel(); });
    });
}

Task<> CommandClient::start() {
    if (isFinished())
        co_return;
    const CoreCaller::Call call = [id = kind_.id, port = port_->number()](const SingboxNativeLibrary& library) {
        return library.startCommandClient(id, port);
    };
    const Result<QString> result = co_await attempt(core_.onUiThread(call));
    if (result && result->isEmpty())
        co_return;
    const auto self = shared_from_this();
    // First, so that a listener that answers the error by asking again gets a new client.
    port_.reset();
    controller_.addError(result ? errorOf("error starting " + kind_.name + " command client: " + *result)
                                : result.error());
    controller_.close();
}

void CommandClient::stop() {
    // A client that was refused has nothing to stop, and its id may be another's by now.
    if (isFinished())
        return;
    kind_.logger.debug(kind_.stoppingLine);
    port_.reset();
    controller_.close();
    detach(stopInCore(core_, kind_.id, kind_.name), "command client");
}

void CommandClient::receive(const MessagePort::Message& message) {
    const auto self = shared_from_this();
    if (!message) {
        kind_.logger.error(kind_.notTextPrefix + "null");
        controller_.addError(errorOf("invalid type"));
    } else if (message->startsWith(errorMark)) {
        kind_.logger.error(kind_.errorPrefix + *message);
        controller_.addError(errorOf(message->mid(errorMark.size())));
    } else if (auto json = parseJson(message->toUtf8())) {
        controller_.add(std::move(*json));
    } else {
        controller_.addError(errorOf("the message of the " + kind_.name + " client is not JSON"));
    }
}

} // namespace zz
