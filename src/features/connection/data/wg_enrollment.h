/// Obtains and keeps this device's credentials for the WireGuard nodes whose links carry no key. Only the public key
/// ever leaves the machine.
#pragma once

#include "async/clock.h"
#include "backend_sdk/client.h"
#include "backend_sdk/cookie_storage.h"
#include "backend_sdk/models.h"
#include "core/state/provider.h"
#include "features/config/model/wg_credentials.h"

#include <QHash>

#include <map>

namespace zz {

/// Nothing here fails: a node that cannot be enrolled is logged and stays without credentials.
class WgEnrollment final : public WgCredentialSource, public Guarded {
public:
    /// Without a `storage` the credentials last for this run.
    WgEnrollment(Clock& clock, LazyTask<backend::Client> loadClient, std::shared_ptr<backend::CookieStorage> storage)
        : clock_(clock), loadClient_(std::move(loadClient)), storage_(std::move(storage)) {}

    std::optional<WgCredentials> credentials(const QString& nodeId) const override;

    /// For a connect: one node after another, and no new one once 30 s have passed.
    Task<> prepare(QStringList nodeIds);
    /// In the background. A node that failed is left alone for five minutes.
    Task<> warmUp(QStringList nodeIds);

    struct Outcome {
        std::optional<QString> address;
        bool retryable = false;
    };

    /// What the backend's answer to the enrolment of `nodeId` gives. Throws for a body that is not JSON.
    static Outcome interpret(const QString& nodeId, const backend::Execution& execution);

private:
    /// By `Clock::elapsed`.
    using Deadline = std::optional<Duration>;

    struct KeyPair {
        QString privateKey;
        QString publicKey;
    };
    bool needsCredentials(const QString& nodeId) const { return !nodeId.isEmpty() && !credentials_.contains(nodeId); }

    Task<> issue(const QString& nodeId, Deadline deadline);
    Task<> issueOnce(QString nodeId, Deadline deadline);
    Task<std::optional<WgCredentials>> enrol(QString nodeId, Deadline deadline);
    Task<Outcome> ask(QString nodeId, QString publicKey, Duration limit);
    Task<backend::Execution> execute(QString nodeId, QString publicKey);

    Task<Json> readRecord(QString key, QString complaint);
    Task<bool> writeRecord(QString key, QString text, QString complaint);
    Task<std::optional<KeyPair>> pendingPair(QString nodeId);
    Task<> save(QString nodeId, WgCredentials credentials);

    Clock& clock_;
    LazyTask<backend::Client> loadClient_;
    std::shared_ptr<backend::CookieStorage> storage_;
    QHash<QString, WgCredentials> credentials_;
    std::map<QString, Task<>> inFlight_;
    QHash<QString, Duration> failedWarmUps_;
};

extern const Provider<std::shared_ptr<WgEnrollment>> wgEnrollmentProvider;

} // namespace zz
