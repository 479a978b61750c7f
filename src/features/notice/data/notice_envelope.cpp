#include "features/notice/data/notice_envelope.h"

#include "base/encoding.h"
#include "core/appwrite/sealed_session.h"
#include "features/notice/data/white_space.h"

namespace zz {
namespace {

/// Begins an envelope, and is its associated data.
constexpr QLatin1String magic("QZN1");

QString decrypt(QString payload, const NoticeKeys& keys) {
    if (!keys.aesKey)
        throw NoticeEnvelopeException("файл зашифрован, а ключа в сборке нет");
    const auto bytes = decodeBase64(payload.removeIf(isWhiteSpace));
    if (!bytes)
        throw NoticeEnvelopeException("конверт не в base64: invalid character, length or padding");
    if (bytes->size() < crypto::gcmNonceSize + crypto::gcmTagSize)
        throw NoticeEnvelopeException("конверт короче минимального");
    const auto plain = crypto::aesGcmDecrypt(*keys.aesKey, bytes->first(crypto::gcmNonceSize),
                                             bytes->sliced(crypto::gcmNonceSize), magic);
    if (!plain)
        throw NoticeEnvelopeException("конверт не расшифровался");
    return decodeUtf8Lossy(*plain);
}

struct Signed {
    std::optional<QByteArray> signature;
    QStringView text;
};

/// The signature line is "sig", ":" and base64, with any white space between, and takes the blank lines after it.
Signed split(QStringView text) {
    QStringView rest = text;
    for (const QStringView token : {u"sig", u":"}) {
        rest = trimStart(rest);
        if (!rest.startsWith(token))
            return {std::nullopt, text};
        rest = rest.sliced(token.size());
    }
    rest = trimStart(rest);
    const QStringView value(rest.begin(), std::ranges::find_if_not(rest, isBase64Character));
    rest = rest.sliced(value.size());
    const qsizetype lineEnd = rest.chopped(trimStart(rest).size()).lastIndexOf(u'\n');
    if (value.isEmpty() || lineEnd < 0)
        return {std::nullopt, text};
    return {decodeBase64(value), rest.sliced(lineEnd + 1)};
}

void verify(const Signed& document, const crypto::P256PublicKey& key) {
    if (!document.signature)
        throw NoticeEnvelopeException("документ без подписи");
    if (document.signature->size() != crypto::p256SignatureSize)
        throw NoticeEnvelopeException("подпись не той длины");
    if (!key.verify(document.text.toUtf8(), *document.signature))
        throw NoticeEnvelopeException("подпись не сошлась");
}

} // namespace

NoticeKeys NoticeKeys::parse(const QString& aesKeyText, const QString& publicKeyText) {
    NoticeKeys keys;
    if (const QString text = base64CharactersOf(publicKeyText); !text.isEmpty())
        keys.publicKey = SealedSession::parseServerKey(text);
    if (const auto key = decodeBase64(base64CharactersOf(aesKeyText)); key && key->size() == crypto::aesKeySize)
        keys.aesKey = key;
    return keys;
}

QString NoticeEnvelope::open(const QString& downloaded, const NoticeKeys& keys) {
    const QStringView start = trimStart(downloaded);
    const QString text = start.startsWith(magic) ? decrypt(start.sliced(magic.size()).toString(), keys) : downloaded;
    const Signed document = split(text);
    if (keys.publicKey)
        verify(document, *keys.publicKey);
    return document.text.toString();
}

} // namespace zz
