#include "platform/code_signature.h"
#include "support/environment.h"

#include <QCoreApplication>

#include <variant>

#include <gtest/gtest.h>

#include <windows.h>

// This needs windows.h before it.
#include <wincrypt.h>

namespace zz::test {
namespace {

QByteArray built(const QString& name) {
    return readFile(QCoreApplication::applicationDirPath() + '/' + name);
}

/// Has the system trust a certificate for as long as it lives.
class TrustedRoot {
public:
    explicit TrustedRoot(const QByteArray& der)
        : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root")) {
        EXPECT_TRUE(CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING,
                                                     reinterpret_cast<const BYTE*>(der.constData()), DWORD(der.size()),
                                                     CERT_STORE_ADD_REPLACE_EXISTING, &certificate_));
        CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    ~TrustedRoot() {
        CertDeleteCertificateFromStore(certificate_);
        CertCloseStore(store_, 0);
    }
    Q_DISABLE_COPY_MOVE(TrustedRoot)

private:
    HCERTSTORE store_;
    PCCERT_CONTEXT certificate_ = nullptr;
};

/// The publisher's name, or the refusal's code.
std::variant<QString, HRESULT> verdictOn(const QByteArray& content) {
    const QString path = homePath("загрузки/setup.exe");
    writeFile(path, content);
    const platform::HeldFile file(path);
    try {
        return platform::verifyCodeSignature(file);
    } catch (const platform::SignatureRejected& rejection) {
        return HRESULT(rejection.code());
    }
}

TEST(CodeSignature, OnlyAnUntouchedFileOfATrustedPublisherPassesAndItsNameIsGiven) {
    const TrustedRoot publisher(built("sandbox_installer_signed.cer"));
    const QByteArray intact = built("sandbox_installer_signed.exe");
    QByteArray tampered = intact;
    tampered.replace("setup went wrong", "setup went WRONG");
    ASSERT_NE(tampered, intact);

    using Verdict = std::variant<QString, HRESULT>;
    EXPECT_EQ(verdictOn(intact), Verdict(QString("Sandbox publisher")));
    EXPECT_EQ(verdictOn(tampered), Verdict(TRUST_E_BAD_DIGEST));
    EXPECT_EQ(verdictOn(built("sandbox_installer.exe")), Verdict(TRUST_E_NOSIGNATURE));
    EXPECT_TRUE(std::holds_alternative<HRESULT>(verdictOn("<html>Sign in to this network</html>")));
}

} // namespace
} // namespace zz::test
