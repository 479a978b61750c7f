#include "net/net_error.h"

#include <utility>

namespace zz::net {

QString failureText(NetFailure failure) {
    switch (failure) {
    case NetFailure::invalidRequest:
        return "Invalid request";
    case NetFailure::hostNotFound:
        return "SocketException: Failed host lookup";
    case NetFailure::connectionRefused:
        return "SocketException: Connection refused";
    case NetFailure::connectionReset:
        return "SocketException: Connection reset by peer";
    case NetFailure::networkUnreachable:
        return "SocketException: Network is unreachable";
    case NetFailure::proxyFailed:
        return "SocketException: Proxy failed to establish a connection";
    case NetFailure::badCertificate:
        return "HandshakeException: CERTIFICATE_VERIFY_FAILED";
    case NetFailure::tlsFailed:
        return "HandshakeException: TLS handshake failed";
    case NetFailure::connectTimeout:
        return "SocketException: Connection timed out";
    case NetFailure::sendTimeout:
        return "TimeoutException: Sending took too long";
    case NetFailure::receiveTimeout:
        return "TimeoutException: The server fell silent";
    case NetFailure::timeout:
        return "TimeoutException: The call took too long";
    case NetFailure::truncatedBody:
        return "HttpException: Connection closed while receiving data";
    case NetFailure::tooLarge:
        return "HttpException: Response too large";
    case NetFailure::malformedResponse:
        return "HttpException: Malformed response";
    case NetFailure::redirectRefused:
        return "HttpException: Redirect refused";
    case NetFailure::upgradeRefused:
        return "HttpException: Connection was not upgraded to websocket";
    }
    std::unreachable();
}

} // namespace zz::net
