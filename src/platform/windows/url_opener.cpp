#include "platform/url_opener.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace zz::platform {

bool canOpenUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return false;
    if (url.isLocalFile()) {
        return QFileInfo::exists(url.toLocalFile());
    }
    return RegGetValueW(HKEY_CLASSES_ROOT, url.scheme().toStdWString().c_str(), L"URL Protocol", RRF_RT_ANY, nullptr,
                        nullptr, nullptr) == ERROR_SUCCESS;
}

bool openUrl(const QUrl& url) {
    // Fully encoded, an address holds no blank or quote that could split the receiver's command line.
    const std::wstring target =
        (url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString(QUrl::FullyEncoded))
            .toStdWString();
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpFile = target.c_str();
    request.nShow = SW_SHOWNORMAL;

    // Shell extensions expect a COM apartment on the calling thread.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const bool opened = ShellExecuteExW(&request) != FALSE;
    if (SUCCEEDED(apartment))
        CoUninitialize();
    return opened;
}

} // namespace zz::platform
