#include "platform/single_instance.h"

#include "platform/process.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUuid>

#include <chrono>

// On the wire: the message as one percent-encoded line, answered by an empty line.

namespace zz::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto lockFileName = "instance.lock";
constexpr auto channelFileName = "instance.channel";
constexpr auto claimTimeout = 5s;
constexpr auto claimPause = 50ms;
constexpr int answerTimeoutMs = 5000;
constexpr qint64 longestLine = 512 * 1024;

} // namespace

QStringList SingleInstance::fileNames() {
    return {lockFileName, channelFileName};
}

SingleInstance::SingleInstance(QString folder) : folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const QString& message) {
    // The other process may be just starting or just ending, so keep trying both ways.
    for (const QDeadlineTimer deadline(claimTimeout); !deadline.hasExpired(); QThread::msleep(claimPause.count())) {
        if (lock()) {
            // Without the lock, only the channel tells that another one runs.
            if (lockProblem_ && send(message))
                return Claim::handedOver;
            listen();
            return Claim::first;
        }
        if (send(message)) {
            return Claim::handedOver;
        }
    }
    return Claim::unanswered;
}

bool SingleInstance::lock() {
    try {
        if (!lock_) {
            createFolders(folder_);
            // Whatever names the lock has, the one that runs holds it through each.
            openReplacingStrayEntry(lock_, folder_ + u'/' + lockFileName, OutputFile::Mode::lock,
                                    FileAccess::ownerOnly);
        }
        return lock_->tryLock();
    } catch (const FileSystemException& error) {
        lockProblem_ = error.message();
        lock_.reset();
        return true;
    }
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
    if (!server_->listen(name))
        return;
    try {
        std::optional<OutputFile> channel;
        openReplacingStrayEntry(channel, folder_ + u'/' + channelFileName, OutputFile::Mode::truncate,
                                FileAccess::inherited);
        channel->write(server_->fullServerName().toUtf8());
    } catch (const FileSystemException&) {
        // Later starts cannot reach this one, and give up waiting for an answer.
    }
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
    std::optional<QByteArray> channel;
    try {
        channel = readFile(folder_ + u'/' + channelFileName); // which waits on no fifo
    } catch (const FileSystemException&) {
        return false;
    }
    if (!channel)
        return false;
    const QString name = QString::fromUtf8(*channel);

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
