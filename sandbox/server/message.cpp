#include "sandbox/server/message.h"

#include <QtEndian>

#include <algorithm>

namespace zz::sandbox {
namespace {

QString unescape(const QString& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QStringList valuesOf(const Fields& fields, const QString& name, Qt::CaseSensitivity sensitivity) {
    QStringList values;
    for (const auto& [key, value] : fields) {
        if (key.compare(name, sensitivity) == 0) {
            values << value;
        }
    }
    return values;
}

QByteArray littleEndian(quint32 value) {
    QByteArray bytes(sizeof value, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

quint32 checksum(const QByteArray& data) {
    constexpr quint32 polynomial = 0xEDB88320;
    quint32 crc = ~0U;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? polynomial : 0);
        }
    }
    return ~crc;
}

QByteArray gzip(const QByteArray& data) {
    // qCompress gives a length, a zlib header, the deflate stream and a zlib checksum.
    constexpr int lead = 4 + 2;
    constexpr int trail = 4;
    const QByteArray deflated = data.isEmpty() ? QByteArray::fromHex("0300") : qCompress(data).mid(lead).chopped(trail);
    return QByteArray::fromHex("1f8b08000000000000ff") + deflated + littleEndian(checksum(data)) +
           littleEndian(static_cast<quint32>(data.size()));
}

QByteArray inChunks(const QByteArray& body) {
    constexpr qsizetype chunkSize = 1000;
    QByteArray wire;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        wire += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return wire + "0\r\n\r\n";
}

} // namespace

QString Request::path() const {
    return target.section('?', 0, 0);
}

Fields Request::query() const {
    Fields fields;
    for (const QString& pair : target.section('?', 1).replace('+', ' ').split('&', Qt::SkipEmptyParts)) {
        fields.emplace_back(unescape(pair.section('=', 0, 0)), unescape(pair.section('=', 1)));
    }
    return fields;
}

QStringList Request::queryValues(const QString& name) const {
    return valuesOf(query(), name, Qt::CaseSensitive);
}

QString Request::queryValue(const QString& name) const {
    return queryValues(name).value(0);
}

QString Request::header(const QString& name) const {
    return headerValues(name).value(0);
}

QStringList Request::headerValues(const QString& name) const {
    return valuesOf(headers, name, Qt::CaseInsensitive);
}

Reply Reply::text(QByteArray body, int status) {
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(body)};
}

Reply Reply::json(QByteArray body, int status) {
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

Reply Reply::html(QByteArray body, int status) {
    return {status, {{"Content-Type", "text/html; charset=utf-8"}}, std::move(body)};
}

Reply Reply::redirect(const QString& location, int status) {
    return {status, {{"Location", location}}};
}

Reply Reply::withHeader(const QString& name, const QString& value) const {
    Reply reply = *this;
    reply.headers.emplace_back(name, value);
    return reply;
}

Reply Reply::gzipped() const {
    Reply reply = withHeader("Content-Encoding", "gzip");
    reply.body = gzip(body);
    return reply;
}

QByteArray Reply::serialized() const {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Sandbox\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) {
        head += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    }
    if (status == 204 || status == 304) {
        return head + "\r\n";
    }
    if (chunked) {
        return head + "Transfer-Encoding: chunked\r\n\r\n" + inChunks(body);
    }
    if (valuesOf(headers, "Content-Length", Qt::CaseInsensitive).isEmpty()) {
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    return head + "\r\n" + body;
}

std::optional<Request> takeRequest(QByteArray& buffer) {
    const QByteArray blankLine = "\r\n\r\n";
    const qsizetype headSize = buffer.indexOf(blankLine);
    if (headSize < 0) {
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(buffer.left(headSize)).split("\r\n");
    const QStringList requestLine = lines.takeFirst().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (const QString& line : lines) {
        request.headers.emplace_back(line.section(':', 0, 0), line.section(':', 1).trimmed());
    }
    const qsizetype bodyStart = headSize + blankLine.size();
    const qsizetype bodySize = std::max<qsizetype>(0, request.header("Content-Length").toLongLong());
    if (buffer.size() - bodyStart < bodySize) {
        return std::nullopt;
    }
    request.body = buffer.mid(bodyStart, bodySize);
    buffer.remove(0, bodyStart + bodySize);
    return request;
}

std::optional<QMap<QString, QString>> matchPath(const QString& pattern, const QString& path) {
    const QStringList wanted = pattern.split('/');
    const QStringList given = path.split('/');
    QMap<QString, QString> parameters;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == "*") {
            return parameters;
        }
        if (i >= given.size()) {
            return std::nullopt;
        }
        if (wanted[i].startsWith('{') && !given[i].isEmpty()) {
            parameters[wanted[i].mid(1).chopped(1)] = unescape(given[i]);
        } else if (wanted[i] != given[i]) {
            return std::nullopt;
        }
    }
    return wanted.size() == given.size() ? std::optional(parameters) : std::nullopt;
}

} // namespace zz::sandbox
