/// What `AppHttpClient` gives: a response, or an error of one of eight kinds.
#pragma once

#include "base/error.h"
#include "base/json.h"
#include "net/headers.h"

namespace zz {

struct AppHttpResponse {
    int statusCode = 0;
    net::Headers headers;
    QByteArray body;
    /// The decoded body of a successful response that declares itself JSON; otherwise null.
    Json data;
};

enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancelled,
    connectionError,
    other,
};

/// Its message never holds the URL.
class HttpException : public Error {
public:
    HttpException(HttpErrorKind kind, QString message, std::optional<AppHttpResponse> response = {})
        : Error(std::move(message)), kind_(kind), response_(std::move(response)) {}

    HttpErrorKind kind() const { return kind_; }
    /// Present for a bad response.
    const std::optional<AppHttpResponse>& response() const { return response_; }

private:
    HttpErrorKind kind_;
    std::optional<AppHttpResponse> response_;
};

} // namespace zz
