#include "platform/code_signature.h"

#include <cerrno>

namespace zz::platform {

QString verifyCodeSignature(const HeldFile&) {
    throw SignatureRejected(ENOTSUP);
}

} // namespace zz::platform
