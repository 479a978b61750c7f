// No forged entry decodes, every text comes back as it was written, and no changed byte goes unnoticed.

#include "base/encoding.h"
#include "core/appwrite/auth/auth_entries.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zz;
    static const auth::AuthEntries entries({}, QByteArray(auth::masterKeySize, 'k'));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (entries.decode(bytes) || entries.decode(QByteArray(auth::entryMagic + bytes)))
        std::abort();

    const QString text = decodeUtf8Lossy(bytes);
    QByteArray content = entries.encode(text);
    if (entries.decode(content) != text)
        std::abort();
    content[qsizetype(qHash(bytes) % size_t(content.size()))] ^= 1;
    if (entries.decode(content))
        std::abort();
    return 0;
}
