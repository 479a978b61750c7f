#include "features/connection/data/connection_repository.h"

#include "async/background.h"
#include "async/timing.h"
#include "core/logger/log_path_resolver.h"
#include "core/utils/exception_handler.h"
#include "features/connection/model/core_config_files.h"
#include "platform/files.h"

namespace zz {
namespace {

constexpr Duration ruleSetsLimit = 5s;
constexpr qint64 coreLogLimitBytes = 8 * 1024 * 1024;

std::unexpected<ConnectionFailure> unexpectedFailure(const auto& cause) {
    return std::unexpected(ConnectionFailure::unexpected(cause));
}

/// Logs the core's error text and gives it as the failure.
std::unexpected<ConnectionFailure> coreFailure(const Logger& logger, const QString& message, const QString& text) {
    const ErrorPtr error = std::make_exception_ptr(Error(text));
    logger.error(message, error);
    return unexpectedFailure(error);
}

auto loggedAsUnexpected(Logger logger, QString message) {
    return [=](const ErrorPtr& error) {
        logger.error(message, error);
        return ConnectionFailure::unexpected(error);
    };
}

} // namespace

ConnectionRepositoryImpl::ConnectionRepositoryImpl(Dependencies dependencies)
    : uses_(std::move(dependencies)),
      gate_("core configuration", [this](const QString& warning) { logger().warning(warning); }) {}

Stream<ConnectionStatus> ConnectionRepositoryImpl::watchConnectionStatus() {
    return uses_.singboxService->watchStatus().map(&ConnectionStatus::fromCore);
}

LazyTask<ConnectionResult<>> ConnectionRepositoryImpl::connect(QString config, bool disableMemoryLimit) {
    logger().info("Connect method called");
    return exceptionHandler(
        [=, this, generation = generation_] { return runConnect(config, disableMemoryLimit, generation); },
        loggedAsUnexpected(logger(), "An error occurred in the connect method"));
}

LazyTask<ConnectionResult<>> ConnectionRepositoryImpl::disconnect() {
    logger().info("Disconnect method called");
    return exceptionHandler([this] { return runDisconnect(); },
                            loggedAsUnexpected(logger(), "An error occurred in the disconnect method"));
}

void ConnectionRepositoryImpl::close() {
    gate_.close();
    ++generation_;
}

void ConnectionRepositoryImpl::reopen() {
    gate_.reopen();
    ++generation_;
}

ErrorPtr ConnectionRepositoryImpl::refusal(unsigned generation, const QString& what) const {
    if (const ErrorPtr refused = gate_.refusal(what))
        return refused;
    if (generation == generation_)
        return nullptr;
    // A close that ran out of time and was taken back: only the connects begun since the reopen may start the core.
    const QString text = "the core configuration was closed since this connect began";
    logger().warning("refusing " + what + ": " + text);
    return std::make_exception_ptr(StoreClosedException(text));
}

Task<ConnectionResult<>> ConnectionRepositoryImpl::runConnect(QString config, bool disableMemoryLimit,
                                                              unsigned generation) {
    logger().debug("Step 1: Getting config options...");
    const auto options = co_await getConfigOption();
    if (!options)
        co_return std::unexpected(options.error());
    logger().info("Config options received: " + options->format() +
                  "\nMemory Limit: " + (disableMemoryLimit ? "false" : "true"));

    logger().debug("Step 2: Checking TUN mode privileges...");
    if (!co_await mayUse(options->enableTun))
        co_return std::unexpected(ConnectionFailure::missingPrivilege());

    logger().debug("Step 3: Setting up singbox instance...");
    if (auto setUp = co_await setup(); !setUp)
        co_return setUp;

    logger().debug("Step 4: Applying config options to singbox...");
    if (auto applied = co_await applyConfigOption(*options); !applied)
        co_return applied;

    co_return co_await start(config, *options, disableMemoryLimit, generation);
}

Task<ConnectionResult<>> ConnectionRepositoryImpl::runDisconnect() {
    logger().debug("Getting config options for disconnect...");
    if (const auto options = co_await getConfigOption())
        co_await logPrivileges(options->enableTun);
    else
        logger().warning("Could not read config options, stopping anyway", std::make_exception_ptr(options.error()));

    logger().info("Stopping singbox service...");
    if (const auto stopped = co_await uses_.singboxService->stop()(); !stopped)
        co_return coreFailure(logger(), "Failed to stop singbox", stopped.error());
    logger().info("Singbox stopped successfully");

    co_await prune({});
    logger().info("Disconnect method finished successfully");
    co_return {};
}

Task<ConnectionResult<SingboxConfigOption>> ConnectionRepositoryImpl::getConfigOption() {
    try {
        const auto options = co_await uses_.configOptionRepository->getFullSingboxConfigOption()();
        if (!options)
            co_return std::unexpected(ConnectionFailure::invalidConfigOption());
        co_return *options;
    } catch (...) {
        co_return unexpectedFailure(std::current_exception());
    }
}

Task<bool> ConnectionRepositoryImpl::mayUse(bool tun) {
    if (!tun) {
        logger().debug("TUN mode is disabled, skipping privilege check");
        co_return true;
    }
    logger().info("TUN mode enabled, checking for privileges...");
    const bool elevated = co_await uses_.platformSource->checkPrivilege();
    if (elevated)
        logger().info("TUN privileges are granted");
    else
        logger().warning("Missing privileges for TUN mode");
    co_return elevated;
}

Task<> ConnectionRepositoryImpl::logPrivileges(bool tun) {
    logger().debug("Checking TUN mode privileges before disconnect...");
    if (!tun) {
        logger().debug("TUN mode is disabled, skipping privilege check");
        co_return;
    }
    logger().info("TUN mode is enabled, checking privileges...");
    if (co_await uses_.platformSource->checkPrivilege())
        logger().info("TUN privileges are present");
    else
        logger().warning("Missing privileges for tun mode, but proceeding with disconnect");
}

Task<ConnectionResult<>> ConnectionRepositoryImpl::setup() {
    if (isSetUp_) {
        logger().debug("Singbox already initialized, skipping setup");
        co_return {};
    }
    logger().info("Setting up singbox...");
    try {
        if (const auto setUp = co_await uses_.singboxService->setup(uses_.directories, false)(); !setUp)
            co_return coreFailure(logger(), "Singbox setup failed", setUp.error());
    } catch (...) {
        logger().error("Unexpected error during singbox setup", std::current_exception());
        co_return unexpectedFailure(std::current_exception());
    }
    isSetUp_ = true;
    logger().info("Singbox setup successful");
    co_return {};
}

Task<ConnectionResult<>> ConnectionRepositoryImpl::applyConfigOption(SingboxConfigOption options) {
    applied_ = options;
    try {
        if (const auto changed = co_await uses_.singboxService->changeOptions(options)(); !changed)
            co_return std::unexpected(ConnectionFailure::invalidConfigOption(changed.error()));
    } catch (...) {
        co_return unexpectedFailure(std::current_exception());
    }
    logger().info("Config options applied successfully");
    co_return {};
}

Task<ConnectionResult<>> ConnectionRepositoryImpl::start(QString config, SingboxConfigOption options,
                                                         bool disableMemoryLimit, unsigned generation) {
    const QString stem = CoreConfigFiles::stemOf(config);
    const QString file = tempPath(CoreConfigFiles::nameOf(stem));
    if (const auto written = co_await attempt(writeConfigFile(file, config, generation)); !written) {
        logger().error("Failed to write temporary config file", written.error());
        co_return unexpectedFailure(written.error());
    }
    logger().debug("Temporary config file created successfully");

    logger().debug("Step 4.5: Localizing remote rule-sets (if bundled)...");
    const Result<QString> localized = co_await attempt(localizeRuleSets(stem, options, generation));
    if (!localized)
        logger().warning("rule-set localization skipped", localized.error());
    // Closed while the document was written: the core's log stays as it is, and the core is not started.
    if (const ErrorPtr refused = refusal(generation, "a start of the core")) {
        co_await prune({});
        co_return unexpectedFailure(refused);
    }

    const LogPathResolver logs(uses_.directories.workingDir);
    LogPathResolver::rotate(logs.coreFile(), logs.previousCoreFile(), coreLogLimitBytes);
    // The core opens its log by itself and would follow a link planted since the start, or wait on a fifo; ours
    // replaces either.
    try {
        std::optional<platform::OutputFile> coreLog;
        platform::openReplacingStrayEntry(coreLog, logs.coreFile(), platform::OutputFile::Mode::append);
    } catch (const platform::FileSystemException& error) {
        logger().warning("The core's log file could not be prepared", std::make_exception_ptr(error));
    }

    logger().info("Step 5: Starting singbox service...");
    if (const auto started = co_await uses_.singboxService->start(localized.value_or(file), disableMemoryLimit)();
        !started)
        co_return coreFailure(logger(), "Failed to start singbox", started.error());

    co_await prune({CoreConfigFiles::nameOf(stem), CoreConfigFiles::fullNameOf(stem)});
    logger().info("Connect method finished successfully, service is starting.");
    co_return {};
}

/// The document holds keys, so the file is always a new one that only this user can read: an existing one might be a
/// planted link. It need not survive a power cut. Refused once the repository is closed.
Task<> ConnectionRepositoryImpl::writeConfigFile(QString path, QString config, unsigned generation) {
    if (const ErrorPtr refused = refusal(generation, "a write of the core's configuration"))
        return failed(refused);
    return runInBackground([path, config] {
        platform::removeFile(path);
        platform::OutputFile(path, platform::OutputFile::Mode::createNew, platform::FileAccess::ownerOnly)
            .write(config.toUtf8());
    });
}

/// Gives the path of the file to start the core with.
Task<QString> ConnectionRepositoryImpl::localizeRuleSets(QString stem, SingboxConfigOption options,
                                                         unsigned generation) {
    const QString plainFile = tempPath(CoreConfigFiles::nameOf(stem));
    const auto ruleSets = co_await timeout(uses_.clock, ruleSetsLimit, uses_.bundledRuleSetsService());
    if (ruleSets->isEmpty())
        co_return plainFile;

    const auto expanded = co_await uses_.singboxService->generateFullConfigByPath(plainFile)();
    if (!expanded)
        logger().warning("rule-set localization: generate config failed: " + expanded.error());
    if (!expanded || expanded->isEmpty())
        co_return plainFile;

    const auto patched = ruleSets->patchConfig(*expanded);
    if (!patched) {
        logger().debug("rule-set localization: nothing to replace");
        co_return plainFile;
    }
    const QString fullFile = tempPath(CoreConfigFiles::fullNameOf(stem));
    co_await writeConfigFile(fullFile, *patched, generation);

    options.executeConfigAsIs = true;
    if (!co_await uses_.singboxService->changeOptions(options)()) {
        logger().warning("rule-set localization: changeOptions failed, skipping");
        co_return plainFile;
    }
    logger().info("using bundled rule-sets: " + fullFile);
    co_return fullFile;
}

/// Off the UI thread, since a temporary folder can hold a great many files. Never fails: the core already runs or
/// was already stopped, and a file left behind goes with the next prune.
Task<> ConnectionRepositoryImpl::prune(QStringList keep) {
    const auto removeStale = [keep, folder = uses_.directories.tempDir, logger = logger()] {
        for (const QString& name : CoreConfigFiles::listIn(folder)) {
            try {
                if (!keep.contains(name) && platform::removeFile(folder + '/' + name))
                    logger.debug("stale core config removed: " + name);
            } catch (...) {
                logger.warning("could not remove stale core config " + name + ": " +
                               errorText(std::current_exception()));
            }
        }
    };
    if (const Result<void> pruned = co_await attempt(runInBackground(removeStale)); !pruned)
        logger().warning("could not prune stale core configs", pruned.error());
}

} // namespace zz
