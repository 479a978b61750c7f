#include "sandbox/chat/form.h"

namespace zz::sandbox {

QList<FormPart> formParts(const Request& request) {
    const QString boundary = request.header("Content-Type").section("boundary=", 1);
    if (boundary.isEmpty())
        return {};
    const QByteArray delimiter = "\r\n--" + boundary.toLatin1();
    const QByteArray body = "\r\n" + request.body;
    QList<FormPart> parts;
    for (qsizetype start = body.indexOf(delimiter); start >= 0;) {
        const qsizetype end = body.indexOf(delimiter, start + 1);
        const qsizetype headEnd = body.indexOf("\r\n\r\n", start);
        if (end < 0 || headEnd < 0 || headEnd + 4 > end)
            break;
        const QString head = QString::fromUtf8(body.mid(start, headEnd - start));
        const auto find = [&](const char* pattern) { return QRegularExpression(pattern).match(head).captured(1); };
        parts.append({find("; name=\"([^\"]*)\""), find("; filename=\"([^\"]*)\""), find("\nContent-Type: ([^\r]*)"),
                      body.mid(headEnd + 4, end - headEnd - 4)});
        start = end;
    }
    return parts;
}

} // namespace zz::sandbox
