/// Any download, with and without keys, opens or is refused; any text parses.

#include "base/encoding.h"
#include "features/notice/data/notice_envelope.h"
#include "features/notice/data/notice_parser.h"

using namespace zz;

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const NoticeKeys keys{crypto::generateP256KeyPair().publicKey, QByteArray(crypto::aesKeySize, 'k')};
    const QString text = decodeUtf8Lossy({data, qsizetype(size)});
    for (const NoticeKeys& held : {keys, NoticeKeys()}) {
        try {
            for (const Notice& notice : parseNoticeDocument(NoticeEnvelope::open(text, held))) {
                if (notice.id.isEmpty() || !notice.id.isValidUtf16() || held.publicKey)
                    std::abort();
            }
        } catch (const NoticeEnvelopeException&) {
        }
    }
    return 0;
}
