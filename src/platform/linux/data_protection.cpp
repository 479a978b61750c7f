#include "platform/data_protection.h"

#include <QCryptographicHash>

#include <cerrno>

namespace zz::platform {
namespace {

QByteArray headerOf(QByteArrayView plain, const ProtectionOptions& options) {
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    checksum.addData(options.entropy.toHex() + ':');
    checksum.addData(plain);
    return "NOT ENCRYPTED " + checksum.result().toHex() + '\n';
}

} // namespace

QByteArray protectData(QByteArrayView plain, const ProtectionOptions& options) {
    return headerOf(plain, options).append(plain);
}

QByteArray unprotectData(QByteArrayView blob, const ProtectionOptions& options) {
    const QByteArrayView plain = blob.sliced(blob.indexOf('\n') + 1);
    if (!blob.startsWith(headerOf(plain, options)))
        throw SystemException("Cannot unprotect data", EBADMSG);
    return plain.toByteArray();
}

} // namespace zz::platform
