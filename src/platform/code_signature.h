/// The system's verdict on a program's code signature.
#pragma once

#include "platform/system_exception.h"

namespace zz::platform {

class SignatureRejected : public SystemException {
public:
    explicit SignatureRejected(qint64 code) : SystemException("the code signature was not accepted", code) {}
};

/// Returns only if the file is unchanged since it was signed by a publisher whom the system trusts, whoever that is;
/// throws `SignatureRejected` otherwise. Blocks, perhaps on the network. Linux has no such check and refuses
/// everything.
void verifyCodeSignature(const QString& path);

} // namespace zz::platform
