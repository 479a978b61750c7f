/// The backend's cookies, kept across runs. Its storage holds:
///
///     ".index"     ["host", ...]                     the hosts that have an entry
///     ".domains"   {domain: {path: {name: cookie}}}  cookies with a Domain attribute
///     a host name  {path: {name: cookie}}            the others; `QUrl::host()`, so without a port
#pragma once

#include "async/clock.h"
#include "async/serial_queue.h"
#include "backend_sdk/cookie.h"
#include "backend_sdk/cookie_storage.h"

#include <QUrl>

namespace zz::backend {

/// Reads each entry once, when it first needs it. Operations run one at a time, in order, also if the jar is
/// destroyed meanwhile, and fail with the storage's error.
class CookieJar {
public:
    CookieJar(Clock& clock, std::shared_ptr<CookieStorage> storage);

    /// The live cookies for this URL: the host's own, longest path first, then those of its domains.
    Task<QList<Cookie>> loadForRequest(QUrl url);
    /// They count for this run even if they cannot be written.
    Task<> saveFromResponse(QUrl url, QList<Cookie> cookies);
    /// Signs out locally: removes the "a_session_" cookies from this jar and from the stored entries of all hosts.
    /// An entry that cannot be written does not spare the others.
    Task<> removeSessionCookies();

private:
    class Contents;
    std::shared_ptr<Contents> contents_;
    SerialQueue queue_;
};

} // namespace zz::backend
