#include "platform/code_signature.h"

#include <cerrno>

namespace zz::platform {

void verifyCodeSignature(const QString&) {
    throw SignatureRejected(ENOTSUP);
}

} // namespace zz::platform
