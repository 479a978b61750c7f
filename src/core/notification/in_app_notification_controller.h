#pragma once
/// Toasts and snack bars. They lie above every modal, outlast navigation, and go at a click or after their time.

#include "async/clock.h"
#include "core/state/provider.h"
#include "core/widget/dialog.h"

namespace zz {

enum class AlertType { info, error, success };

class InAppNotificationController {
public:
    using Handle = int;

    struct Message {
        Handle handle = 0;
        QString text;
        ui::Tone tone = ui::Tone::normal;
        bool isSnackBar = false;
        QString actionText;
        ui::Action action;
    };

    static constexpr Duration toastDuration = 3s;
    static constexpr Duration errorToastDuration = 5s;

    explicit InAppNotificationController(Clock& clock) : clock_(clock) {}

    /// Each gives none, and logs a warning, while there is no window to show it in.
    std::optional<Handle> showInfoToast(const QString& text, Duration duration = toastDuration);
    std::optional<Handle> showSuccessToast(const QString& text, Duration duration = toastDuration);
    std::optional<Handle> showErrorToast(const QString& text, Duration duration = errorToastDuration);
    std::optional<Handle> showActionToast(const QString& text, const QString& actionText, ui::Action action,
                                          Duration duration = errorToastDuration);
    std::optional<Handle> showSnackBar(const QString& text, ui::Tone tone = ui::Tone::normal,
                                       Duration duration = ui::snackBarDuration);
    void dismissToast(std::optional<Handle> handle);

    /// Oldest first.
    const std::vector<Message>& messages() const { return messages_; }
    /// Makes `view` the one that shows the messages: it is rebuilt at each change.
    void showIn(ui::View& view) { view_ = &view; }

private:
    std::optional<Handle> show(Message message, Duration duration);

    Clock& clock_;
    QPointer<ui::View> view_;
    std::vector<Message> messages_;
    std::map<Handle, Timer> timers_;
    Handle lastHandle_ = 0;
};

extern const Provider<std::shared_ptr<InAppNotificationController>> inAppNotificationControllerProvider;

struct CustomToast {
    QString message;
    AlertType type = AlertType::info;
    Duration duration = InAppNotificationController::toastDuration;

    void show(ui::Context context) const;
};

} // namespace zz
