/// Plain GET requests to outside services, direct or through the core's local proxy, retried up to three times.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"
#include "core/http_client/http_exception.h"

namespace zz {

struct HttpGetOptions {
    CancelToken cancelToken;
    bool viaCore = false;
};

class AppHttpClient {
public:
    struct Options {
        /// Each for connecting, for sending and for the longest silence.
        Duration timeout{};
        QString userAgent;
        bool logRequests = false;
    };

    AppHttpClient(Clock& clock, Options options) : clock_(clock), options_(std::move(options)) {}

    /// Fails with `HttpException`, also for a status outside 200 to 299; and with a plain `Error`, sending nothing,
    /// when asked to go through the core before its port was set. The URL's user info is sent as Basic credentials.
    /// A request that is under way needs neither this object nor its present port.
    Task<AppHttpResponse> get(const QString& url, HttpGetOptions options = {}) const;

    void setProxyPort(int port);

private:
    Clock& clock_;
    Options options_;
    std::optional<quint16> proxyPort_;
};

} // namespace zz
