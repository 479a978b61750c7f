/// The sandbox as a process of its own, for programs that cannot hold it: the Windows tests under Wine.
///
///     zizuvidezez-sandbox FILE
///
/// Writes its root certificate and the address of each service to FILE as JSON, once all of them listen, and serves
/// until it is killed.

#include "sandbox/server/echo.h"
#include "sandbox/service/local_service.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

int main(int argc, char** argv) {
    using namespace zz::sandbox;
    const QCoreApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: zizuvidezez-sandbox FILE");
        return 2;
    }

    const CertificateAuthority authority;
    QJsonObject description{{"rootCertificate", QString::fromLatin1(authority.rootPem())}};

    const QString echoHost = "echo.example.test";
    HttpServer echo({.authority = &authority, .names = {echoHost}});
    addEchoRoutes(echo);
    description["echo"] = QJsonObject{{"host", echoHost}, {"address", echo.address()}, {"port", echo.port()}};

    LocalService service;
    description["service"] = service.access().toJson();

    QSaveFile file(QCoreApplication::arguments().at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(description).toJson()) < 0 || !file.commit()) {
        qCritical("cannot write %s", argv[1]);
        return 1;
    }
    return QCoreApplication::exec();
}
