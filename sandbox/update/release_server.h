/// Where releases come from: the version document, and a file server that knows ranges and misbehaves on request.
#pragma once

#include "sandbox/backend/database.h"
#include "sandbox/server/http_server.h"

namespace zz::sandbox {

/// Makes `document` the newest release.
void publishRelease(Database& database, const QJsonObject& document);

class ReleaseServer : public HttpServer {
public:
    /// How one request is answered.
    struct Quirk {
        /// Answers with this in place of the file.
        int status = 0;
        /// Sends only so many bytes of the announced body.
        std::optional<qsizetype> cutAfter = {};
        /// After the cut it falls silent rather than closing, until `sendRest`.
        bool stall = false;
        bool ignoreRange = false;
        /// Answers a range with the bytes from this one on, whatever it asked for.
        std::optional<qsizetype> servedFrom = {};
        /// Leaves the Content-Range out of a 206.
        bool hideRange = false;
        bool hideLength = false;
        /// Says this Content-Range in a 206, whatever it sends.
        std::optional<QString> range = {};
        /// Announces this Content-Length in place of the body's own.
        std::optional<qsizetype> length = {};
        /// Sends a 206's bytes only up to this one, and still says that they run to the end of the file.
        std::optional<qsizetype> servedUntil = {};
    };

    /// Serves `file` under every path.
    explicit ReleaseServer(ServerOptions options = {});

    QByteArray file;
    /// Each request takes the first.
    QList<Quirk> quirks;

    /// Ends the stalled answers.
    void sendRest();
    /// The Range header of each request so far; empty where it had none.
    QStringList ranges() const;

private:
    Reply replyTo(const Request& request, const Quirk& quirk) const;
    void answer(const Exchange& exchange);

    QList<std::pair<Exchange, QByteArray>> stalled_;
};

} // namespace zz::sandbox
