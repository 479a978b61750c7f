/// The system's verdict on a program's code signature.
#pragma once

#include "platform/files.h"
#include "platform/system_exception.h"

namespace zz::platform {

class SignatureRejected : public SystemException {
public:
    explicit SignatureRejected(qint64 code) : SystemException("the code signature was not accepted", code) {}
};

/// Returns the name of the publisher, as its certificate gives it, only if the file that `file` holds is unchanged
/// since that publisher signed it and the system trusts them; throws `SignatureRejected` otherwise. Reads through the
/// handle, so the verdict holds for as long as `file` does. Blocks, perhaps on the network. Linux has no such check and
/// refuses everything.
QString verifyCodeSignature(const HeldFile& file);

} // namespace zz::platform
