#include "core/notification/in_app_notification_controller.h"

#include "core/logger/logger.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

using Handle = InAppNotificationController::Handle;
using ui::Tone;

/// More would hide the page; the oldest makes way.
constexpr size_t mostMessages = 3;

} // namespace

const Provider<std::shared_ptr<InAppNotificationController>>
    inAppNotificationControllerProvider("inAppNotificationController", [](Ref ref) {
        return std::make_shared<InAppNotificationController>(*ref.read(clockProvider));
    });

std::optional<Handle> InAppNotificationController::showInfoToast(const QString& text, Duration duration) {
    return show({.text = text, .tone = Tone::primary}, duration);
}

std::optional<Handle> InAppNotificationController::showSuccessToast(const QString& text, Duration duration) {
    return show({.text = text, .tone = Tone::success}, duration);
}

std::optional<Handle> InAppNotificationController::showErrorToast(const QString& text, Duration duration) {
    return show({.text = text, .tone = Tone::error}, duration);
}

std::optional<Handle> InAppNotificationController::showActionToast(const QString& text, const QString& actionText,
                                                                   ui::Action action, Duration duration) {
    return show({.text = text, .tone = Tone::primary, .actionText = actionText, .action = std::move(action)}, duration);
}

std::optional<Handle> InAppNotificationController::showSnackBar(const QString& text, Tone tone, Duration duration) {
    return show({.text = text, .tone = tone, .isSnackBar = true}, duration);
}

std::optional<Handle> InAppNotificationController::show(Message message, Duration duration) {
    if (!view_) {
        Logger("InAppNotificationController").warning("context is null");
        return std::nullopt;
    }
    if (messages_.size() == mostMessages)
        dismissToast(messages_.front().handle);
    const Handle handle = message.handle = ++lastHandle_;
    messages_.push_back(std::move(message));
    timers_[handle] = clock_.after(duration, [this, handle] { dismissToast(handle); });
    view_->rebuild();
    return handle;
}

void InAppNotificationController::dismissToast(std::optional<Handle> handle) {
    if (!handle)
        return;
    std::erase_if(messages_, [&](const Message& message) { return message.handle == *handle; });
    timers_.erase(*handle);
    if (view_)
        view_->rebuild();
}

void CustomToast::show(ui::Context context) const {
    const auto controller = context.host().scope().read(inAppNotificationControllerProvider);
    switch (type) {
    case AlertType::info:
        controller->showInfoToast(message, duration);
        break;
    case AlertType::error:
        controller->showErrorToast(message, duration);
        break;
    case AlertType::success:
        controller->showSuccessToast(message, duration);
        break;
    }
}

} // namespace zz
