// Any text gives outbounds that can be written as JSON, or a rejection.

#include "features/config/dynamic_config_service.h"
#include "features/config/link_rejection.h"

#include <cstdlib>

namespace {

void check(const QString& link) {
    zz::DynamicConfigService parser;
    const auto outbounds = parser.parseUrlToOutbound(link, "probe");
    if (!outbounds.empty() && outbounds.front().at("tag") != "probe")
        std::abort();
    for (const zz::Json& outbound : outbounds)
        (void)outbound.dump(); // throws at invalid UTF-8

    const zz::LinkRejection rejection = zz::describeRejection(link);
    if (rejection.detail.has_value() == (rejection.kind == zz::LinkRejectionKind::malformed))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(QString::fromUtf8(bytes));
    // Mutations hardly ever survive base64, so the forms that hide behind it get the input encoded for them.
    if (bytes.startsWith('{')) {
        const QString encoded = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
        for (const char* prefix :
             {"vmess://", "xvmess://", "ss://none:p@h:1?shadow-tls=", "vless://u@h:1?type=xhttp&mode=packet-up&extra="})
            check(prefix + encoded);
    }
    return 0;
}
