/// TLS and its variants (uTLS, REALITY, ECH, the core's tricks, the fragmented hello), read from a link's query.
/// A false or empty result of a function that is marked [[nodiscard]] refuses the whole link.
#pragma once

#include "features/config/link/link.h"

namespace zz::links {

/// The complete "tls" object of a VLESS or Trojan link.
[[nodiscard]] std::optional<Json> parseStreamTls(const Link& link);

/// The complete "tls" object of the protocols on QUIC, which have ECH but no uTLS or REALITY.
[[nodiscard]] std::optional<Json> parseQuicTls(const Query& query, const QString& serverName, bool insecure);

[[nodiscard]] bool applyEch(const Query& query, Json& tls);
[[nodiscard]] bool applyTlsTricks(const Query& query, Json& tls, bool reality);

void putUtls(Json& tls, const QString& fingerprint);

/// The 32 bytes of a REALITY public key given in base64.
std::optional<QByteArray> readRealityPublicKey(QStringView text);
/// An even number of at most 16 hexadecimal digits, or none at all.
bool isRealityShortId(QStringView text);

struct TlsFragment {
    QString size;
    QString sleep;
};
std::optional<TlsFragment> tlsFragment(const Query& query);
/// Adds "tls_fragment" to an outbound when the query asks for a usable one.
void putTlsFragment(Json& outbound, const Query& query);

} // namespace zz::links
