#include "platform/desktop_notification.h"

#include "platform/system_exception.h"

#include <windows.h>

#include <shellapi.h>

namespace zz::platform {
namespace {

constexpr UINT iconEvent = WM_APP + 1;
constexpr wchar_t windowClass[] = L"ZizuvideZEZ.Notification";

template <size_t size> void copyText(const QString& text, wchar_t (&target)[size]) {
    target[text.left(size - 1).toWCharArray(target)] = L'\0';
}

/// The icon of the program's own file.
HICON programIcon() {
    HICON icon = nullptr;
    const auto takeFirst = [](HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR result) -> BOOL {
        *reinterpret_cast<HICON*>(result) = LoadIconW(module, name);
        return FALSE;
    };
    EnumResourceNamesW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON), takeFirst,
                       reinterpret_cast<LONG_PTR>(&icon));
    return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

class ShellNotification final : public DesktopNotification {
public:
    explicit ShellNotification(NotificationContent content) : content_(std::move(content)) {}

    ~ShellNotification() override {
        if (icon_.hWnd) {
            SetWindowLongPtrW(icon_.hWnd, GWLP_USERDATA, 0);
            withdraw();
            DestroyWindow(icon_.hWnd);
        }
    }

    void show() {
        createWindow();
        icon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
        icon_.uCallbackMessage = iconEvent;
        icon_.hIcon = programIcon();
        icon_.dwInfoFlags = NIIF_INFO;
        copyText(content_.appName, icon_.szTip);
        copyText(content_.title, icon_.szInfoTitle);
        copyText(content_.body, icon_.szInfo);
        if (!Shell_NotifyIconW(NIM_ADD, &icon_))
            throw SystemException("Cannot show the notification", GetLastError());
    }

private:
    void createWindow() {
        WNDCLASSW description{};
        description.lpfnWndProc = &ShellNotification::onMessage;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = windowClass;
        RegisterClassW(&description); // Fails from the second time on, harmlessly.

        icon_.cbSize = sizeof icon_;
        icon_.hWnd =
            CreateWindowExW(0, windowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, description.hInstance, nullptr);
        if (!icon_.hWnd)
            throw SystemException("Cannot create the notification's window", GetLastError());
        SetWindowLongPtrW(icon_.hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The program may run elevated, and the shell does not.
        ChangeWindowMessageFilterEx(icon_.hWnd, iconEvent, MSGFLT_ALLOW, nullptr);
    }

    void withdraw() { Shell_NotifyIconW(NIM_DELETE, &icon_); }

    static LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ShellNotification*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self || message != iconEvent)
            return DefWindowProcW(window, message, wParam, lParam);
        const UINT event = LOWORD(lParam);
        const bool clicked = event == NIN_BALLOONUSERCLICK || event == WM_LBUTTONUP;
        if (clicked || event == NIN_BALLOONTIMEOUT)
            self->withdraw();
        if (clicked)
            self->content_.onClick();
        return 0;
    }

    NotificationContent content_;
    NOTIFYICONDATAW icon_{};
};

} // namespace

std::unique_ptr<DesktopNotification> showDesktopNotification(NotificationContent content) {
    auto notification = std::make_unique<ShellNotification>(std::move(content));
    notification->show();
    return notification;
}

} // namespace zz::platform
