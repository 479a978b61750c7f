/// Keeps the app to one process per user, and carries a message from a later start to the one that runs.
///
/// A lock that the system holds on a file decides who is first, and drops it however the process ends. The first
/// listens on a local socket (a named pipe on Windows) that only its user may open. The socket's name is random and is
/// kept beside the lock, so no other user can take it in advance. Where no lock can be made, that socket alone tells a
/// later start that one runs.
#pragma once

#include "platform/files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace zz::platform {

class SingleInstance {
public:
    enum class Claim {
        /// This process is the one that runs. Also when the lock cannot be made at all and no other answers: the app
        /// must still start.
        first,
        /// Another one runs and has taken the message.
        handedOver,
        /// Another one runs but does not answer.
        unanswered,
    };

    /// `folder` must be the user's own; it is created when missing.
    explicit SingleInstance(QString folder);
    ~SingleInstance();

    /// Becomes the first process, or hands it `message` (which may be empty). Blocks for a few seconds at most, so
    /// call it before any window exists, but after the application object does.
    [[nodiscard]] Claim claim(const QString& message);

    /// `handler` gets the message of every later start, beginning with those that came before this call.
    void onMessage(std::function<void(const QString&)> handler);

    /// The files that it keeps in the folder. They hold nothing of the user's.
    static QStringList fileNames();

    /// Why the lock could not be made, when `claim` gave `first` for that reason.
    const std::optional<QString>& lockProblem() const { return lockProblem_; }

private:
    void listen();
    void receiveFrom(QLocalSocket* socket);
    void deliverPending();
    [[nodiscard]] bool send(const QString& message) const;
    /// True when this process holds the lock or none can be made, false while another holds it.
    [[nodiscard]] bool lock();

    QString folder_;
    std::optional<OutputFile> lock_;
    std::optional<QString> lockProblem_;
    std::function<void(const QString&)> handler_;
    QStringList pending_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace zz::platform
