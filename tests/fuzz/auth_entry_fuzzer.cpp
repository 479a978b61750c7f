// No forged entry decodes, every text comes back as it was written, an authentic entry that holds no UTF-8 gives none,
// and no changed byte goes unnoticed. What an entry holds is read as the cookie jar and the WireGuard enrolment read
// it, and what is written again from it reads as the same.

#include "backend_sdk/cookie_entry.h"
#include "base/encoding.h"
#include "core/appwrite/auth/auth_entries.h"
#include "core/crypto/crypto.h"
#include "features/config/model/wg_credentials.h"
#include "fuzz/require.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using namespace zz;

constexpr qint64 now = 1'768'478'400;
constexpr qsizetype headerSize = QByteArrayView(auth::entryMagic).size() + crypto::gcmNonceSize;

using zz::fuzz::require;

/// The key of the seeds in tests/fuzz/seeds/auth_entry.
const QByteArray& masterKey() {
    static const QByteArray key(auth::masterKeySize, 'k');
    return key;
}

const auth::AuthEntries& entries() {
    static const auth::AuthEntries instance({}, masterKey());
    return instance;
}

/// Any bytes sealed as an entry under the seeds' key, as a writer whose text was no UTF-8 would leave them.
QByteArray seal(const QByteArray& plain) {
    static const QByteArray dataKey = crypto::hmacSha256(masterKey(), "qza:data:v1");
    const QByteArray nonce = crypto::randomBytes(crypto::gcmNonceSize);
    return auth::entryMagic + nonce + crypto::aesGcmEncrypt(dataKey, nonce, plain);
}

/// Written again, a parsed entry gives the text that it was written as.
template <class T> void requireStable(const QString& written, std::optional<T> (*parse)(const QString&)) {
    const std::optional<T> again = parse(written);
    require(again.has_value() && backend::formatEntry(*again, now) == written);
}

void readContent(const QString& text) {
    using namespace zz::backend;
    if (const auto cookies = parseHostEntry(text))
        requireStable(formatEntry(*cookies, now), &parseHostEntry);
    if (const auto cookies = parseDomainsEntry(text))
        requireStable(formatEntry(*cookies, now), &parseDomainsEntry);
    if (const QStringList hosts = parseIndex(text, StrayItems::emptyTheList); !hosts.isEmpty())
        require(parseIndex(formatIndex(hosts), StrayItems::emptyTheList) == hosts);
    if (const auto json = parseJson(text.toUtf8())) {
        if (const auto credentials = WgCredentials::fromJson(*json))
            require(WgCredentials::fromJson(credentials->toJson()) == credentials);
    }
}

size_t copyOut(const QByteArray& bytes, uint8_t* data, size_t maxSize) {
    if (size_t(bytes.size()) > maxSize)
        return 0;
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    return size_t(bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auth::AuthEntries otherKey({}, QByteArray(auth::masterKeySize, 'o'));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    require(!otherKey.decode(bytes) && !otherKey.decode(QByteArray(auth::entryMagic + bytes)));
    if (const auto text = entries().decode(bytes))
        readContent(*text);

    require(entries().decode(seal(bytes)) == decodeUtf8(bytes));
    const QString text = decodeUtf8Lossy(bytes);
    QByteArray content = entries().encode(text);
    require(entries().decode(content) == text);
    content[qsizetype(qHash(bytes) % size_t(content.size()))] ^= 1;
    require(!entries().decode(content));
    return 0;
}

/// Mutations of the ciphertext never get past the tag, so most runs open the entry, change its text or its header and
/// seal it again, now and then without making the text UTF-8 again. The rest change the bytes as they are, which also
/// makes entries out of texts.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> text = entries().decode(bytes);
    if (seed % 5 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    if (!text)
        return copyOut(entries().encode(decodeUtf8Lossy(bytes)), data, maxSize);

    QByteArray plain = text->toUtf8();
    if (seed % 5 == 1) {
        QByteArray sealed = entries().encode(*text);
        QByteArray header = sealed.first(headerSize);
        header.resize(headerSize * 2);
        header.resize(
            qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(header.data()), headerSize, size_t(header.size()))));
        return copyOut(header + sealed.sliced(headerSize), data, maxSize);
    }
    const size_t overhead = size_t(headerSize + crypto::gcmTagSize);
    const size_t room = maxSize > overhead ? maxSize - overhead : 0;
    const size_t used = std::min(size_t(plain.size()), room);
    plain.resize(qsizetype(std::max(room, size_t(plain.size()))));
    plain.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(plain.data()), used, room)));
    return copyOut(seed % 7 == 0 ? seal(plain) : entries().encode(decodeUtf8Lossy(plain)), data, maxSize);
}
