#include "platform/code_signature.h"
#include "support/environment.h"

#include <QCoreApplication>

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

HRESULT verdictOn(const QByteArray& content) {
    const QString path = homePath("загрузки/setup.exe");
    writeFile(path, content);
    try {
        platform::verifyCodeSignature(path);
        return S_OK;
    } catch (const platform::SignatureRejected& rejection) {
        return HRESULT(rejection.code());
    }
}

TEST(CodeSignature, OnlyAnUntouchedFileOfATrustedPublisherPasses) {
    const TrustedRoot publisher(built("sandbox_installer_signed.cer"));
    const QByteArray intact = built("sandbox_installer_signed.exe");
    QByteArray tampered = intact;
    tampered.replace("setup went wrong", "setup went WRONG");
    ASSERT_NE(tampered, intact);

    EXPECT_EQ(verdictOn(intact), S_OK);
    EXPECT_EQ(verdictOn(tampered), TRUST_E_BAD_DIGEST);
    EXPECT_EQ(verdictOn(built("sandbox_installer.exe")), TRUST_E_NOSIGNATURE);
    EXPECT_NE(verdictOn("<html>Sign in to this network</html>"), S_OK);
    EXPECT_THROW(platform::verifyCodeSignature(homePath("missing.exe")), platform::SignatureRejected);
}

} // namespace
} // namespace zz::test
