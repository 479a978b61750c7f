/// The steps by which a configuration document becomes a running tunnel, and by which that is stopped again.
#pragma once

#include "async/clock.h"
#include "base/store_gate.h"
#include "features/config_option/config_option_repository.h"
#include "features/connection/data/connection_platform_source.h"
#include "features/connection/model/connection_status.h"
#include "features/rule_sets/bundled_rule_sets_service.h"
#include "singbox/service/singbox_service.h"

namespace zz {

template <class T = void> using ConnectionResult = std::expected<T, ConnectionFailure>;

class ConnectionRepository {
public:
    virtual ~ConnectionRepository() = default;

    /// Gives a new listener the latest status at once.
    virtual Stream<ConnectionStatus> watchConnectionStatus() = 0;

    /// Success means that the core took the document; only the status tells whether the tunnel came up.
    /// Keep the repository until the task has ended.
    virtual LazyTask<ConnectionResult<>> connect(QString config, bool disableMemoryLimit) = 0;
    virtual LazyTask<ConnectionResult<>> disconnect() = 0;
    /// For a wipe of the app's data: from now on a connect writes no configuration and starts no core, and fails with
    /// an unexpected failure that holds a `StoreClosedException`. A disconnect still works.
    virtual void close() = 0;
    /// Takes `close` back, where the process goes on after all. A connect that began before the close stays refused.
    virtual void reopen() = 0;

    /// The options that the last connect sent, even if the core refused them.
    virtual const std::optional<SingboxConfigOption>& appliedConfigOption() const = 0;
};

class ConnectionRepositoryImpl final : public ConnectionRepository, public Guarded, InfraLogger {
public:
    struct Dependencies {
        Clock& clock;
        Directories directories;
        std::shared_ptr<SingboxService> singboxService;
        std::shared_ptr<ConnectionPlatformSource> platformSource;
        std::shared_ptr<ConfigOptionRepository> configOptionRepository;
        LazyTask<std::shared_ptr<BundledRuleSetsService>> bundledRuleSetsService;
    };

    explicit ConnectionRepositoryImpl(Dependencies dependencies);

    Stream<ConnectionStatus> watchConnectionStatus() override;
    LazyTask<ConnectionResult<>> connect(QString config, bool disableMemoryLimit) override;
    LazyTask<ConnectionResult<>> disconnect() override;
    void close() override;
    void reopen() override;
    const std::optional<SingboxConfigOption>& appliedConfigOption() const override { return applied_; }

private:
    Task<ConnectionResult<>> runConnect(QString config, bool disableMemoryLimit, unsigned generation);
    /// None while the repository is open and neither closed nor reopened since the connect that began at `generation`.
    ErrorPtr refusal(unsigned generation, const QString& what) const;
    Task<ConnectionResult<>> runDisconnect();

    Task<ConnectionResult<SingboxConfigOption>> getConfigOption();
    Task<bool> mayUse(bool tun);
    Task<> logPrivileges(bool tun);
    Task<ConnectionResult<>> setup();
    Task<ConnectionResult<>> applyConfigOption(SingboxConfigOption options);
    Task<ConnectionResult<>> start(QString config, SingboxConfigOption options, bool disableMemoryLimit,
                                   unsigned generation);
    Task<QString> localizeRuleSets(QString stem, SingboxConfigOption options, unsigned generation);
    Task<> writeConfigFile(QString path, QString config, unsigned generation);
    Task<> prune(QStringList keep);

    QString tempPath(const QString& name) const { return uses_.directories.tempDir + '/' + name; }

    Dependencies uses_;
    std::optional<SingboxConfigOption> applied_;
    bool isSetUp_ = false;
    StoreGate gate_;
    /// Counts the closes and reopens: a connect that began before a close stays refused after the reopen.
    unsigned generation_ = 0;
};

} // namespace zz
