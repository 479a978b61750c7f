#include "core/services/app_instance.h"

#include "core/directories/app_directories.h"

namespace zz {

AppInstance::AppInstance(QString link) : link_(std::move(link)) {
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

LinkSource AppInstance::linkSource() const {
    return {.initialLink = [link = link_] { return link; }, .laterLinks = laterStarts()};
}

} // namespace zz
