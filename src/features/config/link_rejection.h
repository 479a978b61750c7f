#pragma once

#include <QString>

#include <optional>

namespace zz {

enum class LinkRejectionKind { unknownScheme, unsupportedTransport, unsupportedEncryption, unsupportedFlow, malformed };

/// The enumerator's own name, for the log.
QString nameOf(LinkRejectionKind kind);

/// Why a share link gives no outbound. It holds no credential, so it may be logged and shown.
struct LinkRejection {
    LinkRejectionKind kind = LinkRejectionKind::malformed;
    /// The offending scheme, transport, encryption or flow; nothing for `malformed`.
    std::optional<QString> detail;

    bool operator==(const LinkRejection&) const = default;
};

/// Explains a link that the parser has refused. Answers for any text.
LinkRejection describeRejection(const QString& link);

} // namespace zz
