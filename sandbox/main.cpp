/// The sandbox as a process of its own, for programs that cannot hold it.
///
///     zizuvidezez-sandbox FILE
///
/// For the Windows tests under Wine: writes its root certificate and the address of each service to FILE as JSON, once
/// all of them listen, and serves until it is killed.
///
///     zizuvidezez-sandbox --world FOLDER
///
/// For the released program: the whole furnished world of scripts/run, with a demo account and an operator who
/// answers each message in the support chat after two seconds. Once all of it listens, FOLDER holds what a build must
/// carry to find and trust it (see `writeWorld`), and each thing that the app does to it is printed as it happens.

#include "sandbox/demo/demo_world.h"
#include "sandbox/server/echo.h"
#include "sandbox/service/local_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {

using namespace zz::sandbox;

constexpr auto demoEmail = "demo@example.test";

bool save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    qCritical("cannot write %s", qPrintable(path));
    return false;
}

int serveTests(const QString& path) {
    const CertificateAuthority authority;
    QJsonObject description{{"rootCertificate", QString::fromLatin1(authority.rootPem())}};

    const QString echoHost = "echo.example.test";
    HttpServer echo({.authority = &authority, .names = {echoHost}});
    addEchoRoutes(echo);
    description["echo"] = QJsonObject{{"host", echoHost}, {"address", echo.address()}, {"port", echo.port()}};

    LocalService service;
    description["service"] = service.access().toJson();

    if (!save(path, QJsonDocument(description).toJson()))
        return 1;
    return QCoreApplication::exec();
}

/// FOLDER/pki holds the files that a build installs into assets/pki; FOLDER/public-root.pem stands in for the system's
/// roots and FOLDER/hosts, in the form of /etc/hosts, for the system's resolver. FOLDER/world.json, written last, has
/// the service's access as the tests' FILE has it and the demo account under "account".
bool writeWorld(const QString& folder, const DemoWorld& world, const QString& password) {
    const ServiceAccess access = world.service.access();
    const QDir pki(folder + "/pki");
    QByteArray hosts;
    for (const QString& host : access.systemNames->keys())
        for (const QString& address : access.systemNames->value(host))
            hosts += address.toLatin1() + ' ' + host.toLatin1() + '\n';
    QJsonObject description = access.toJson();
    description["account"] = QJsonObject{{"email", demoEmail}, {"password", password}};
    world.noticePublisher.writeKeys(pki.path());
    return save(pki.filePath("lumerand-ca-bundle.pem"), access.ownRootPem) &&
           save(pki.filePath("sealed_pub.b64"), access.gatewayKeyText) &&
           save(folder + "/public-root.pem", access.publicRootPem) && save(folder + "/hosts", hosts) &&
           save(folder + "/world.json", QJsonDocument(description).toJson());
}

void say(const QString& line) {
    std::printf("Sandbox: %s\n", qPrintable(line));
    std::fflush(stdout);
}

/// Prints what is new in the world: the sign-ins, the fetches of the notices and each message of the support chat.
class Recorder {
public:
    Recorder(DemoWorld& world, QString userId) : world_(world), userId_(std::move(userId)) {
        timer_.callOnTimeout([this] { look(); });
        timer_.start(100);
    }

private:
    void look() {
        const int sessions = static_cast<int>(world_.service.backend.accounts.sessionsOf(userId_).size());
        for (; sessions_ < sessions; ++sessions_)
            say(QString("%1 signed in").arg(demoEmail));
        const int fetches = static_cast<int>(world_.noticeHost.server.requests("GET", NoticeHost::path).size());
        for (; fetches_ < fetches; ++fetches_)
            say("the notices were fetched");
        const QList<Helpdesk::Conversation>& conversations = world_.helpdesk.conversations();
        const int messages = conversations.isEmpty() ? 0 : static_cast<int>(conversations.last().messages.size());
        for (; messages_ < messages; ++messages_) {
            const QJsonObject& message = conversations.last().messages.at(messages_);
            say(QString("chat message from the %1: %2")
                    .arg(message["message_type"].toInt() == 0 ? "customer" : "operator",
                         message["content"].toString()));
        }
    }

    DemoWorld& world_;
    QString userId_;
    int sessions_ = 0;
    int fetches_ = 0;
    int messages_ = 0;
    QTimer timer_;
};

int serveWorld(const QString& folder) {
    DemoWorld world;
    const QString password = "demo-" + QString::number(QRandomGenerator::system()->bounded(100'000, 1'000'000));
    const QString userId =
        world.service.backend.accounts
            .add({.email = demoEmail, .password = password, .name = "Demo", .emailVerification = true})
            .id;
    world.helpdesk.answerAfter(std::chrono::seconds(2));
    const Recorder recorder(world, userId);
    if (!writeWorld(folder, world, password))
        return 1;
    say("listening");
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2)
        return serveTests(arguments.at(1));
    if (arguments.size() == 3 && arguments.at(1) == "--world")
        return serveWorld(arguments.at(2));
    qCritical("usage: zizuvidezez-sandbox FILE | zizuvidezez-sandbox --world FOLDER");
    return 2;
}
