/// A certificate authority whose key is made at start and never leaves memory.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace zz::sandbox {

/// What a TLS server shows, and the key that proves it.
struct Identity {
    QByteArray certificatePem;
    QByteArray keyPem;
};

class CertificateAuthority {
public:
    enum class Validity { current, expired };

    CertificateAuthority();
    ~CertificateAuthority();

    /// The root that a client must trust.
    QByteArray rootPem() const;

    /// A server certificate for these host names and IP addresses.
    Identity issue(const QStringList& names, Validity validity = Validity::current) const;

private:
    struct Root;
    std::unique_ptr<Root> root_;
};

} // namespace zz::sandbox
