/// This run of the app among others of the same user. `main` uses it so:
///
///     platform::CommandLine commandLine(argc, argv);
///     QApplication application(commandLine.toolkitArgc(), commandLine.toolkitArgv());
///     AppInstance instance(commandLine.link());
///     if (!instance.isFirst())
///         return 0;
///     // and logs `instance.startWarnings()` once logging has begun
///     container.overrideWithValue(linkSourceProvider, instance.linkSource());
#pragma once

#include "core/services/deep_link_service.h"
#include "platform/single_instance.h"

namespace zz {

class AppInstance {
public:
    /// If another one runs, hands it `link`, which may be empty. Can block for a few seconds then.
    explicit AppInstance(QString link);

    bool isFirst() const { return isFirst_; }

    /// The link of every later start, empty if it had none. Each is a reason to bring the window to the front.
    Stream<QString> laterStarts() const { return laterStarts_.stream(); }
    LinkSource linkSource() const;
    /// Why no other start can be told apart from this one, when the lock cannot be made. Logging has not begun yet.
    std::optional<QString> lockProblem() const;
    /// What to log once logging has begun: the lock problem and each link replaced at the instance's own files.
    QStringList startWarnings() const;

private:
    QString link_;
    StreamController<QString> laterStarts_;
    std::optional<platform::SingleInstance> channel_;
    bool isFirst_ = true;
    QStringList replacedLinks_;
};

} // namespace zz
