#include "singbox/service/ffi_singbox_service.h"

namespace zz {
namespace {

constexpr QLatin1String errorMark("error");

Task<CoreResult<>> outcomeOfCommand(Task<QString> call) {
    const QString result = co_await call;
    if (!result.isEmpty())
        co_return std::unexpected(result);
    co_return CoreResult<>();
}

Task<CoreResult<QString>> outcomeOfGeneration(Task<QString> call) {
    const QString result = co_await call;
    if (result.startsWith(errorMark))
        co_return std::unexpected(result.mid(errorMark.size()));
    co_return result;
}

} // namespace

Task<> FFISingboxService::init() {
    coreLogger().debug("initializing");
    if (status_)
        return failed(Error("the core service is initialized already"));
    status_.emplace();
    return completed();
}

CoreTask<> FFISingboxService::setup(Directories directories, bool debug) {
    return command([directories, debug, port = status().port()](const SingboxNativeLibrary& library) {
        library.setupOnce(portMessagingApi());
        return library.setup(directories.baseDir, directories.workingDir, directories.tempDir, port, debug);
    });
}

CoreTask<> FFISingboxService::changeOptions(SingboxConfigOption options) {
    return command([options = std::move(options)](const SingboxNativeLibrary& library) {
        return library.changeConfigOptions(dumpJson(options.toJson()));
    });
}

CoreTask<QString> FFISingboxService::generateFullConfigByPath(QString path) {
    const CoreCaller::Call call = [path](const SingboxNativeLibrary& library) { return library.generateConfig(path); };
    return [core = core_, call] { return outcomeOfGeneration(core.onWorker(call)); };
}

CoreTask<> FFISingboxService::start(QString path, bool disableMemoryLimit) {
    coreLogger().debug(QString("starting, memory limit: [%1]").arg(disableMemoryLimit ? "false" : "true"));
    return command([=](const SingboxNativeLibrary& library) { return library.start(path, disableMemoryLimit); });
}

CoreTask<> FFISingboxService::stop() {
    return command(&SingboxNativeLibrary::stop);
}

Stream<SingboxStatus> FFISingboxService::watchStatus() {
    return status().stream();
}

Stream<SingboxStats> FFISingboxService::watchStats() {
    return messagesOfShared(statsClient_, CommandClient::stats()).map(&SingboxStats::fromJson);
}

Stream<QList<SingboxOutboundGroup>> FFISingboxService::watchGroups() {
    return messagesOfShared(groupsClient_, CommandClient::groups()).map(&SingboxOutboundGroup::listFromJson);
}

Stream<QList<SingboxOutboundGroup>> FFISingboxService::watchActiveGroups() {
    const auto client = std::make_shared<CommandClient>(CommandClient::activeGroups(), core_);
    return client->messages().map(&SingboxOutboundGroup::listFromJson);
}

CoreTask<> FFISingboxService::selectOutbound(QString groupTag, QString outboundTag) {
    return command([=](const SingboxNativeLibrary& library) { return library.selectOutbound(groupTag, outboundTag); });
}

CoreTask<> FFISingboxService::urlTest(QString groupTag) {
    return command([=](const SingboxNativeLibrary& library) { return library.urlTest(groupTag); });
}

Stream<QStringList> FFISingboxService::watchLogs(QString path) {
    return followLog(logTail_, std::move(path), clock_);
}

CoreTask<> FFISingboxService::clearLogs() {
    return [tail = logTail_] {
        tail->clear();
        return completed(CoreResult<>());
    };
}

const StatusReceiver& FFISingboxService::status() const {
    if (!status_)
        throw Error("the core service is not initialized");
    return *status_;
}

CoreTask<> FFISingboxService::command(CoreCaller::Call call) const {
    return [core = core_, call = std::move(call)] { return outcomeOfCommand(core.onWorker(call)); };
}

Stream<Json> FFISingboxService::messagesOfShared(std::shared_ptr<CommandClient>& client, CommandClient::Kind kind) {
    if (!client || client->isFinished())
        client = std::make_shared<CommandClient>(std::move(kind), core_);
    return client->messages();
}

} // namespace zz
