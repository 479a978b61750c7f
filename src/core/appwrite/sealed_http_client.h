/// The transport of the last stage: each request travels to the gateway as one sealed envelope.
#pragma once

#include "core/appwrite/sealed_session.h"
#include "net/http.h"

namespace zz {

/// A request through the gateway got no usable answer. Errors are sorted by the words of their text form.
class ClientException : public Error {
public:
    using Error::Error;
    QString toString() const override { return "ClientException: " + message(); }
};

class SealedHttpClient {
public:
    SealedHttpClient(Clock& clock, QUrl envelopeUri, crypto::P256PublicKey serverKey)
        : clock_(&clock), envelopeUri_(std::move(envelopeUri)), serverKey_(std::move(serverKey)) {}

    /// Seals the method, the URL's path and query, the headers and the body. The call may outlive this object.
    Task<net::HttpResponse> send(const net::HttpRequest& request) const;

    /// The response inside an opened reply. Throws `ClientException`.
    static net::HttpResponse parseReply(QByteArrayView plaintext);

private:
    Clock* clock_;
    QUrl envelopeUri_;
    crypto::P256PublicKey serverKey_;
};

} // namespace zz
