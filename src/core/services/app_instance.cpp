#include "core/services/app_instance.h"

#include "core/directories/app_directories.h"
#include "core/logger/logger_controller.h"
#include "platform/files.h"

#include <QScopeGuard>

namespace zz {

AppInstance::AppInstance(QString link) : link_(std::move(link)) {
    // Logging begins later; the channel writes its files only here, on this thread.
    platform::onReplacedLink([this](const QString& path) { replacedLinks_ << path; });
    const auto forget = qScopeGuard([] { platform::onReplacedLink({}); });
    try {
        channel_.emplace(applicationSupportFolder());
    } catch (const Error&) {
        return; // Start anyway: the boot gate tells the user what is wrong with the folder.
    }
    isFirst_ = channel_->claim(link_) == platform::SingleInstance::Claim::first;
    channel_->onMessage([starts = laterStarts_](const QString& link) { starts.add(link); });
}

std::optional<QString> AppInstance::lockProblem() const {
    return channel_ ? channel_->lockProblem() : std::nullopt;
}

QStringList AppInstance::startWarnings() const {
    QStringList warnings;
    if (const std::optional<QString> problem = lockProblem())
        warnings << "Instance lock unavailable, running as the only instance: " + *problem;
    for (const QString& path : replacedLinks_)
        warnings << LoggerController::replacedLinkWarning(path);
    return warnings;
}

LinkSource AppInstance::linkSource() const {
    return {.initialLink = [link = link_] { return link; }, .laterLinks = laterStarts()};
}

} // namespace zz
