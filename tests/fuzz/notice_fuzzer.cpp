/// Any download, with and without keys, opens or is refused, and what opens parses within the document's limits. The
/// seeds are signed and encrypted with the test key below, as docs/notices.md does it. The first byte of an input says
/// what comes after it: a download (0), or a text that is signed (1), or signed and encrypted (2), here, so that every
/// mutation of it passes the signature and reaches the parser; or a download as the repository takes it (3), where a
/// byte-order mark before it changes nothing, a web page is refused and any other text with a line that begins with
/// "id:" is a document.

#include "base/encoding.h"
#include "features/notice/data/notice_envelope.h"
#include "features/notice/data/notice_parser.h"
#include "features/notice/data/notice_repository.h"
#include "features/notice/data/white_space.h"
#include "require.h"
#include "sandbox/notices/notice_host.h"

namespace {

using namespace zz;
using fuzz::require;

/// For these tests alone; a build carries keys of its own.
constexpr char testSigningKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgbZmlnkffVkrwwidQ
ZnHwGeyvuEpnJrVSDhv5DB9qpoahRANCAAQKlqivD8es4mGPyc8gFwQLXladZPTb
reGwcEiyoT8Le4vf5JRdChOCi08I1lcWzn4ImrpCXZDMcYKlgAO232Ub
-----END PRIVATE KEY-----
)";

const sandbox::NoticePublisher& publisher() {
    static const sandbox::NoticePublisher publisher(testSigningKey, QByteArray(crypto::aesKeySize, 'k'));
    return publisher;
}

/// What `open` gives, or nothing when it refuses.
std::optional<QString> open(const QString& download, const NoticeKeys& keys) {
    try {
        return NoticeEnvelope::open(download, keys);
    } catch (const NoticeEnvelopeException&) {
        return std::nullopt;
    }
}

void parse(const QString& text) {
    const QList<Notice> notices = parseNoticeDocument(text);
    require(notices.size() <= 200);
    QSet<QString> ids;
    for (const Notice& notice : notices) {
        require(!notice.id.isEmpty() && notice.id.size() <= 120 && notice.id.isValidUtf16());
        require(!notice.title.isEmpty() && notice.title.size() <= 200 && notice.title.isValidUtf16());
        require(notice.body.size() <= 8000 && notice.body.isValidUtf16());
        require(notice.links.size() <= 5);
        for (const NoticeLink& link : notice.links)
            require((link.uri.scheme() == "http" || link.uri.scheme() == "https") && !link.uri.hasFragment());
        require(!ids.contains(notice.id));
        ids.insert(notice.id);
    }
}

/// What the repository takes from a download without keys, or nothing when it refuses.
std::optional<QString> take(const QByteArray& body) {
    try {
        return openNoticeDownload(body, {});
    } catch (const Error&) {
        return std::nullopt;
    }
}

/// What sharing services answer with in place of a file: empty, markup first, or a page in the first 400 characters.
bool isWebPage(const QString& text) {
    const QStringView trimmed = trimStart(text);
    const QString head = trimmed.first(std::min<qsizetype>(trimmed.size(), 400)).toString().toLower();
    return trimmed.isEmpty() || head.startsWith(u'<') || head.contains(u"<!doctype") || head.contains(u"<html");
}

void takeDownload(const QByteArray& body) {
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    const std::optional<QString> taken = take(body);
    if (!body.startsWith(byteOrderMark))
        require(take(byteOrderMark + body) == taken);
    const QString text = decodeUtf8Lossy(body);
    if (!text.contains(u"id"))
        require(!taken);
    if (taken) {
        require(taken == open(text.startsWith(QChar::ByteOrderMark) ? text.sliced(1) : text, {}));
        parse(*taken);
    }

    // With a line of its id at the end, what opens is taken unless it is a web page.
    const QByteArray withId = body + "\nid: a";
    QString withIdText = decodeUtf8Lossy(withId);
    if (withIdText.startsWith(QChar::ByteOrderMark))
        withIdText.remove(0, 1);
    if (const auto opened = open(withIdText, {}))
        require(take(withId).has_value() == !isWebPage(*opened));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const NoticeKeys keys = NoticeKeys::parse(publisher().aesKeyText(), publisher().publicKeyText());
    static const NoticeKeys unsignedKeys{std::nullopt, keys.aesKey};
    const QString text = decodeUtf8Lossy({data + 1, qsizetype(size) - 1});

    if (const int kind = static_cast<unsigned char>(data[0]) % 4; kind == 3) {
        takeDownload({data + 1, qsizetype(size) - 1});
    } else if (kind == 0) {
        // The signature only refuses: what opens with the public key, or with no key at all, reads the same without
        // the public key.
        const auto opened = open(text, keys);
        const auto bare = open(text, {});
        const auto unchecked = open(text, unsignedKeys);
        require(!opened || opened == unchecked);
        require(!bare || bare == unchecked);
        if (unchecked)
            parse(*unchecked);
    } else {
        // A document must not begin with an empty line, so a comment comes first.
        const QByteArray document = "# signed here\n" + text.toUtf8();
        const QByteArray signedText = publisher().sign(document);
        // One nonce for all, so that what an input gives is encrypted the same way each time. Only the signature inside
        // still differs from run to run, as ECDSA draws a secret number of its own for each.
        const QByteArray nonce(crypto::gcmNonceSize, 'n');
        const auto opened = open(kind == 1 ? signedText : publisher().encrypt(signedText, nonce), keys);
        require(opened == QString::fromUtf8(document));
        require(!open(signedText + 'x', keys));
        parse(*opened);
    }
    return 0;
}
