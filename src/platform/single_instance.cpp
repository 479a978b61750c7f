#include "platform/single_instance.h"

#include "platform/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QUuid>

#include <chrono>

// On the wire: the message as one percent-encoded line, answered by an empty line.

namespace zz::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto lockFileName = "/instance.lock";
constexpr auto channelFileName = "/instance.channel";
constexpr auto claimTimeout = 5s;
constexpr auto claimPause = 50ms;
constexpr int answerTimeoutMs = 5000;
// Only matters for a lock file left empty by a power cut: a lock that a live process holds cannot be removed.
constexpr auto staleLockAge = 1s;
constexpr qint64 longestLine = 512 * 1024;

} // namespace

SingleInstance::SingleInstance(QString folder)
    : folder_(std::move(folder)), lock_(std::make_unique<QLockFile>(folder_ + lockFileName)) {
    lock_->setStaleLockTime(staleLockAge);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const QString& message) {
    QDir().mkpath(folder_);
    // The other process may be just starting or just ending, so keep trying both ways.
    for (const QDeadlineTimer deadline(claimTimeout); !deadline.hasExpired(); QThread::msleep(claimPause.count())) {
        if (lock_->tryLock(0)) {
            listen();
            return Claim::first;
        }
        if (lock_->error() != QLockFile::LockFailedError)
            return Claim::first;
        if (send(message)) {
            return Claim::handedOver;
        }
    }
    return Claim::unanswered;
}

void SingleInstance::onMessage(std::function<void(const QString&)> handler) {
    handler_ = std::move(handler);
    deliverPending();
}

void SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { receiveFrom(socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            receiveFrom(socket);
        }
    });
    const QString name = QUuid::createUuid().toString(QUuid::Id128);
    QFile channel(folder_ + channelFileName);
    if (channel.open(QIODevice::WriteOnly) && server_->listen(name))
        channel.write(server_->fullServerName().toUtf8());
}

void SingleInstance::receiveFrom(QLocalSocket* socket) {
    if (socket->canReadLine()) {
        pending_.append(QString::fromUtf8(QByteArray::fromPercentEncoding(socket->readLine().trimmed())));
        socket->write("\n");
        socket->flush();
        deliverPending();
    } else if (socket->bytesAvailable() > longestLine) {
        socket->abort();
    }
}

void SingleInstance::deliverPending() {
    while (handler_ && !pending_.isEmpty()) {
        handler_(pending_.takeFirst());
    }
}

bool SingleInstance::send(const QString& message) const {
    QFile channel(folder_ + channelFileName);
    if (!channel.open(QIODevice::ReadOnly))
        return false;
    const QString name = QString::fromUtf8(channel.readAll());
    channel.close();

    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    yieldForeground();
    socket.write(message.toUtf8().toPercentEncoding() + '\n');
    socket.waitForBytesWritten(answerTimeoutMs);
    return socket.bytesAvailable() > 0 || socket.waitForReadyRead(answerTimeoutMs);
}

} // namespace zz::platform
