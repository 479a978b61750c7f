/// A client in the core that posts live data while somebody listens.
#pragma once

#include "async/stream.h"
#include "base/json.h"
#include "singbox/service/core_caller.h"
#include "singbox/service/message_port.h"

namespace zz {

/// It runs once, from its first listener to its last. Own it with a `std::shared_ptr`; its listeners do too.
/// Being `Guarded`, a start that the core answers after the client is gone ends there, touching nothing.
class CommandClient : public Guarded, public std::enable_shared_from_this<CommandClient> {
public:
    /// Which client it is, and what it logs.
    struct Kind {
        int id = 0;
        QString name;
        Logger logger;
        QString notTextPrefix;
        QString errorPrefix;
        QString stoppingLine;
    };

    static Kind stats();
    static Kind groups();
    static Kind activeGroups();

    CommandClient(Kind kind, CoreCaller core);

    Stream<Json> messages();

    /// It was stopped or refused, and a new listener would hear nothing.
    bool isFinished() const { return !port_; }

private:
    Task<> start();
    void stop();
    void receive(const MessagePort::Message& message);

    Kind kind_;
    CoreCaller core_;
    std::optional<MessagePort> port_;
    StreamController<Json> controller_;
};

} // namespace zz
