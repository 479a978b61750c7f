#include "features/log/data/log_repository.h"

#include "async/background.h"
#include "core/utils/exception_handler.h"
#include "features/log/data/log_parser.h"
#include "platform/files.h"
#include "singbox/service/singbox_service_provider.h"

#include <QFileInfo>

namespace zz {
namespace {

/// Also makes a plain file of a link in its place, which the core would follow.
void createIfMissing(const QString& path) {
    const platform::OutputFile created(path, platform::OutputFile::Mode::append);
}

LogResult<> prepareFiles(const LogPathResolver& paths) {
    platform::createFolders(paths.directory());
    createIfMissing(paths.appFile());
    LogPathResolver::rotate(paths.coreFile(), paths.previousCoreFile());
    // Only a file that exists can be followed, and the core writes none before the first connection.
    createIfMissing(paths.coreFile());
    return {};
}

LogEntries parseLines(const QStringList& lines) {
    LogEntries entries;
    entries.reserve(lines.size());
    for (const QString& line : lines)
        entries << LogParser::parseSingbox(line);
    return entries;
}

Task<LogResult<>> clearLines(std::shared_ptr<SingboxService> singbox) {
    if (const CoreResult<> cleared = co_await singbox->clearLogs()(); !cleared)
        co_return std::unexpected(LogFailure::unexpected(std::make_exception_ptr(Error(cleared.error()))));
    co_return LogResult<>();
}

Task<std::shared_ptr<LogRepository>> openRepository(Ref ref) {
    const auto repository =
        std::make_shared<LogRepositoryImpl>(ref.watch(singboxServiceProvider), ref.watch(logPathResolverProvider));
    if (const LogResult<> ready = co_await repository->init()(); !ready)
        throw ready.error();
    co_return repository;
}

} // namespace

LazyTask<LogResult<>> LogRepositoryImpl::init() {
    return exceptionHandler([paths = paths_] { return runInBackground([paths] { return prepareFiles(paths); }); },
                            LogFailure::unexpected);
}

Stream<LogResult<LogEntries>> LogRepositoryImpl::watchLogs() {
    return handleExceptions(singbox_->watchLogs(paths_.coreFile()).map(parseLines),
                            [log = logger()](const ErrorPtr& error) {
                                log.warning("error watching logs", error);
                                return LogFailure::unexpected(error);
                            });
}

LazyTask<LogResult<>> LogRepositoryImpl::clearLogs() {
    return exceptionHandler([singbox = singbox_] { return clearLines(singbox); }, LogFailure::unexpected);
}

const AsyncProvider<std::shared_ptr<LogRepository>> logRepositoryProvider("logRepository", openRepository);

} // namespace zz
