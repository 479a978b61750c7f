#include "net/trust_roots.h"

#include "async/background.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <atomic>

namespace zz::net {
namespace {

std::atomic<bool> libraryStarted = false;
std::atomic<bool> systemStoreRead = false;

const QList<QSslCertificate>& systemStore() {
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    systemStoreRead = true;
    return certificates;
}

} // namespace

struct TrustRoots::Certificates {
    QList<QSslCertificate> list;
};

TrustRoots TrustRoots::only(const QByteArray& pem) {
    const QList<QSslCertificate> list = QSslCertificate::fromData(pem, QSsl::Pem);
    if (list.isEmpty() || list.size() != pem.count("-----BEGIN CERTIFICATE-----"))
        throw Error("The certificate bundle is empty or damaged");
    TrustRoots roots;
    roots.includesSystem_ = false;
    roots.own_ = std::make_shared<Certificates>(list);
    return roots;
}

TrustRoots TrustRoots::systemAnd(const QByteArray& pem) {
    TrustRoots roots = only(pem);
    roots.includesSystem_ = true;
    return roots;
}

std::shared_ptr<const TrustRoots::Certificates>& TrustRoots::systemOverride() {
    static std::shared_ptr<const Certificates> certificates;
    return certificates;
}

Task<> TrustRoots::load() const {
    const bool needsStore = includesSystem_ && own_ && !systemOverride();
    if (libraryStarted && (systemStoreRead || !needsStore))
        return completed();
    return runInBackground([needsStore] {
        QSslConfiguration::defaultConfiguration();
        libraryStarted = true;
        if (needsStore)
            systemStore();
    });
}

void TrustRoots::applyTo(QSslConfiguration& configuration) const {
    // Left alone, Qt also lets Windows fetch a public root that is not installed yet.
    if (!own_ && !systemOverride())
        return;
    QList<QSslCertificate> list = own_ ? own_->list : QList<QSslCertificate>();
    if (includesSystem_)
        list += systemOverride() ? systemOverride()->list : systemStore();
    configuration.setCaCertificates(list);
}

SystemRootsOverride::SystemRootsOverride(const QByteArray& pem)
    : previous_(std::exchange(TrustRoots::systemOverride(), TrustRoots::only(pem).own_)) {}

SystemRootsOverride::~SystemRootsOverride() {
    TrustRoots::systemOverride() = previous_;
}

} // namespace zz::net
