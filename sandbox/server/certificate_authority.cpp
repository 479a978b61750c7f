#include "sandbox/server/certificate_authority.h"

#include <QHostAddress>
#include <QRandomGenerator>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <stdexcept>

namespace zz::sandbox {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr std::chrono::days backdating{2};
constexpr std::chrono::days lifetime{90};
constexpr std::chrono::days alreadyOver{-1};

void require(bool succeeded) {
    if (!succeeded) {
        throw std::runtime_error("the sandbox could not make a certificate");
    }
}

Key makeKey() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
    require(key != nullptr);
    return key;
}

Certificate draft(const QByteArray& commonName, EVP_PKEY* key, std::chrono::seconds validFor) {
    Certificate certificate(X509_new(), X509_free);
    X509* x509 = certificate.get();
    require(x509 != nullptr);
    X509_set_version(x509, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(x509), QRandomGenerator::system()->generate64());
    X509_gmtime_adj(X509_getm_notBefore(x509), -static_cast<long>(std::chrono::seconds(backdating).count()));
    X509_gmtime_adj(X509_getm_notAfter(x509), static_cast<long>(validFor.count()));
    require(X509_NAME_add_entry_by_txt(X509_get_subject_name(x509), "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(commonName.constData()), -1, -1, 0) == 1);
    require(X509_set_pubkey(x509, key) == 1);
    return certificate;
}

void addExtension(X509* certificate, int id, const QByteArray& value) {
    const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
        X509V3_EXT_conf_nid(nullptr, nullptr, id, value.constData()), X509_EXTENSION_free);
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1);
}

void sign(X509* certificate, X509* issuer, EVP_PKEY* issuerKey) {
    require(X509_set_issuer_name(certificate, X509_get_subject_name(issuer)) == 1);
    require(X509_sign(certificate, issuerKey, EVP_sha256()) > 0);
}

template <class Write> QByteArray pem(Write write) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), BIO_free);
    require(memory && write(memory.get()) == 1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &data);
    return {data, size};
}

QByteArray pemOf(X509* certificate) {
    return pem([=](BIO* out) { return PEM_write_bio_X509(out, certificate); });
}

QByteArray pemOf(EVP_PKEY* key) {
    return pem([=](BIO* out) { return PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

} // namespace

struct CertificateAuthority::Root {
    Key key = makeKey();
    // A name of its own, so that two authorities in one trust store are not taken for each other.
    Certificate certificate =
        draft("Sandbox authority " + QByteArray::number(QRandomGenerator::system()->generate64()), key.get(), lifetime);
};

CertificateAuthority::CertificateAuthority() : root_(std::make_unique<Root>()) {
    X509* root = root_->certificate.get();
    addExtension(root, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(root, NID_key_usage, "critical,keyCertSign");
    sign(root, root, root_->key.get());
}

CertificateAuthority::~CertificateAuthority() = default;

QByteArray CertificateAuthority::rootPem() const {
    return pemOf(root_->certificate.get());
}

Identity CertificateAuthority::issue(const QStringList& names, Validity validity) const {
    QStringList alternatives;
    for (const QString& name : names) {
        alternatives << (QHostAddress(name).isNull() ? "DNS:" : "IP:") + name;
    }
    const Key key = makeKey();
    const Certificate certificate =
        draft("Sandbox server", key.get(), validity == Validity::current ? lifetime : alreadyOver);
    addExtension(certificate.get(), NID_subject_alt_name, alternatives.join(',').toUtf8());
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    sign(certificate.get(), root_->certificate.get(), root_->key.get());
    return {pemOf(certificate.get()), pemOf(key.get())};
}

} // namespace zz::sandbox
