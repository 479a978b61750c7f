#include "core/utils/uri_utils.h"

#include "async/background.h"
#include "core/logger/logger.h"
#include "platform/url_opener.h"

namespace zz {
namespace {

Task<bool> launch(UrlOpener opener, QUrl uri) {
    const Logger logger("UriUtils");
    const QString shown = u'[' + uri.toString(QUrl::FullyEncoded | QUrl::RemovePassword) + u']';
    logger.debug("launching " + shown);
    try {
        if (co_await opener.canOpen(uri))
            co_return co_await opener.open(uri);
        logger.warning("can't launch " + shown);
    } catch (...) {
        logger.warning("error launching " + shown, std::current_exception());
    }
    co_return false;
}

} // namespace

UrlOpener systemUrlOpener() {
    return {
        .canOpen = [](const QUrl& url) { return runInBackground([url] { return platform::canOpenUrl(url); }); },
        .open = [](const QUrl& url) { return runInBackground([url] { return platform::openUrl(url); }); },
    };
}

const Provider<UrlOpener> urlOpenerProvider("urlOpener", [](Ref) { return systemUrlOpener(); });

const Provider<UriUtils> uriUtilsProvider("uriUtils", [](Ref ref) { return UriUtils(ref.watch(urlOpenerProvider)); });

Task<bool> UriUtils::tryLaunch(const QUrl& uri) const {
    return launch(opener_, uri);
}

} // namespace zz
