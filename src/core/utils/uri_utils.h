/// Opens an address, a file or a folder outside the app: `scope.read(uriUtilsProvider).tryLaunch(url)`.
#pragma once

#include "core/state/provider.h"

#include <QUrl>

namespace zz {

/// The system's side of it. Tests override this provider.
struct UrlOpener {
    std::function<Task<bool>(const QUrl&)> canOpen;
    std::function<Task<bool>(const QUrl&)> open;
};

/// The one that `urlOpenerProvider` gives.
UrlOpener systemUrlOpener();

extern const Provider<UrlOpener> urlOpenerProvider;

class UriUtils {
public:
    explicit UriUtils(UrlOpener opener) : opener_(std::move(opener)) {}

    /// True when an application took the address. Never fails, and need not outlive its task. The system runs whatever
    /// it is given, a program's file too: check the scheme of an address that comes from outside.
    Task<bool> tryLaunch(const QUrl& uri) const;
    /// The desktop has no share sheet, so the file or folder is opened.
    Task<bool> tryShareOrLaunchFile(const QUrl& uri) const { return tryLaunch(uri); }

private:
    UrlOpener opener_;
};

extern const Provider<UriUtils> uriUtilsProvider;

} // namespace zz
