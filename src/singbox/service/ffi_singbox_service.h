/// The core service on the core library's C interface.
#pragma once

#include "singbox/service/command_client.h"
#include "singbox/service/log_tail.h"
#include "singbox/service/singbox_service.h"
#include "singbox/service/status_receiver.h"

namespace zz {

class FFISingboxService final : public SingboxService {
public:
    FFISingboxService(CoreCaller core, Clock& clock) : core_(std::move(core)), clock_(clock) {}

    Task<> init() override;
    CoreTask<> setup(Directories directories, bool debug) override;
    CoreTask<> changeOptions(SingboxConfigOption options) override;
    CoreTask<QString> generateFullConfigByPath(QString path) override;
    CoreTask<> start(QString path, bool disableMemoryLimit) override;
    CoreTask<> stop() override;
    Stream<SingboxStatus> watchStatus() override;
    Stream<SingboxStats> watchStats() override;
    Stream<QList<SingboxOutboundGroup>> watchGroups() override;
    Stream<QList<SingboxOutboundGroup>> watchActiveGroups() override;
    CoreTask<> selectOutbound(QString groupTag, QString outboundTag) override;
    CoreTask<> urlTest(QString groupTag) override;
    Stream<QStringList> watchLogs(QString path) override;
    CoreTask<> clearLogs() override;

private:
    const StatusReceiver& status() const;
    /// A call whose empty result is success and whose other results are errors.
    CoreTask<> command(CoreCaller::Call call) const;
    Stream<Json> messagesOfShared(std::shared_ptr<CommandClient>& client, CommandClient::Kind kind);

    CoreCaller core_;
    Clock& clock_;
    std::optional<StatusReceiver> status_;
    std::shared_ptr<CommandClient> statsClient_;
    std::shared_ptr<CommandClient> groupsClient_;
    std::shared_ptr<LogTail> logTail_ = std::make_shared<LogTail>();
};

} // namespace zz
