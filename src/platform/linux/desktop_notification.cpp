#include "platform/desktop_notification.h"

#include "base/error.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace zz::platform {
namespace {

/// The program runs for as long as the notification shows, prints the action that was chosen, and withdraws the
/// notification when it is interrupted.
class SentNotification final : public DesktopNotification {
public:
    SentNotification(const QString& program, const NotificationContent& content) : process_(new QProcess) {
        QObject::connect(process_, &QProcess::readyReadStandardOutput, &clicks_, content.onClick);
        QObject::connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        process_->start(program, {"--app-name", content.appName, "--action", "default=" + content.title, "--",
                                  content.title, content.body});
    }

    ~SentNotification() override {
        if (process_ && process_->processId() > 0)
            ::kill(pid_t(process_->processId()), SIGINT);
    }

private:
    QPointer<QProcess> process_;
    QObject clicks_;
};

} // namespace

std::unique_ptr<DesktopNotification> showDesktopNotification(NotificationContent content) {
    const QString program = QStandardPaths::findExecutable("notify-send");
    if (program.isEmpty())
        throw Error("notify-send is not installed");
    return std::make_unique<SentNotification>(program, content);
}

} // namespace zz::platform
