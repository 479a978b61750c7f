/// The certificate authorities that a connection trusts.
#pragma once

#include "async/task.h"

#include <QByteArray>

#include <memory>

class QSslConfiguration;

namespace zz::net {

/// A cheap value. By default it stands for the system's roots.
class TrustRoots {
public:
    TrustRoots() = default;

    /// Both throw `Error` if `pem` holds no certificate or a damaged one.
    static TrustRoots systemAnd(const QByteArray& pem);
    static TrustRoots only(const QByteArray& pem);

    /// Starts the TLS library and reads the system's store off the UI thread. Every call does this by itself.
    Task<> load() const;
    /// Blocks unless `load` has finished.
    void applyTo(QSslConfiguration& configuration) const;

private:
    friend class SystemRootsOverride;
    struct Certificates;
    static std::shared_ptr<const Certificates>& systemOverride();

    bool includesSystem_ = true;
    std::shared_ptr<const Certificates> own_;
};

/// While it lives, `pem` stands in for the system's roots in the whole process. For the sandbox and the tests.
class [[nodiscard]] SystemRootsOverride {
public:
    explicit SystemRootsOverride(const QByteArray& pem);
    SystemRootsOverride(const SystemRootsOverride&) = delete;
    ~SystemRootsOverride();

private:
    std::shared_ptr<const TrustRoots::Certificates> previous_;
};

} // namespace zz::net
