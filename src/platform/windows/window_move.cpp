#include "platform/window_move.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <utility>

#include <windows.h>

namespace zz::platform {
namespace {

/// Sees the window's messages before the toolkit does, and leaves them to it. It takes itself off the application as it
/// is destroyed.
class MoveFilter final : public WindowMoveWatch, public QAbstractNativeEventFilter {
public:
    MoveFilter(HWND window, std::function<void(bool)> changed) : window_(window), changed_(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const auto* msg = static_cast<const MSG*>(message);
        if (eventType != "windows_generic_MSG" || msg->hwnd != window_)
            return false;
        if (msg->message == WM_ENTERSIZEMOVE)
            changed_(true);
        else if (msg->message == WM_EXITSIZEMOVE)
            changed_(false);
        return false;
    }

private:
    HWND window_;
    std::function<void(bool)> changed_;
};

} // namespace

std::unique_ptr<WindowMoveWatch> watchWindowMove(quintptr window, std::function<void(bool)> changed) {
    return std::make_unique<MoveFilter>(reinterpret_cast<HWND>(window), std::move(changed));
}

} // namespace zz::platform
