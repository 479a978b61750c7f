#include "core/appwrite/auth/auth_entries.h"

#include "base/encoding.h"
#include "core/appwrite/auth/auth_dirs.h"
#include "core/crypto/crypto.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz::auth {
namespace {

constexpr qsizetype nonceOffset = QByteArrayView(entryMagic).size();
constexpr qsizetype headerSize = nonceOffset + crypto::gcmNonceSize;

} // namespace

AuthEntries::AuthEntries(QString folder, QByteArrayView masterKey, std::shared_ptr<const StoreGate> gate)
    : folder_(std::move(folder)), nameKey_(crypto::hmacSha256(masterKey, "qza:name:v1")),
      dataKey_(crypto::hmacSha256(masterKey, "qza:data:v1")), gate_(std::move(gate)) {}

QString AuthEntries::fileOf(const QString& key) const {
    return folder_ + '/' + QString::fromLatin1(crypto::hmacSha256(nameKey_, key.toUtf8()).toHex()) + entryExtension;
}

std::optional<QString> AuthEntries::read(const QString& key) const {
    try {
        const auto content = platform::readFile(fileOf(key));
        return content ? decode(*content) : std::nullopt;
    } catch (...) {
        Logger::bootstrap().warning("[SecureAuth] Auth entry unreadable (I/O): " +
                                    errorTypeName(std::current_exception()));
        return std::nullopt;
    }
}

void AuthEntries::write(const QString& key, const QString& value) const {
    platform::writeFileAtomically(fileOf(key), encode(value), platform::FileAccess::ownerOnly,
                                  platform::RefusedRename::writeInPlace, gate_.get());
}

void AuthEntries::remove(const QString& key) const {
    QFile::remove(fileOf(key));
}

void AuthEntries::changeEach(const std::function<std::optional<QString>(const QString& value)>& change) const {
    ErrorPtr failure;
    for (const QFileInfo& file : entryFiles(folder_)) {
        try {
            const std::optional<QByteArray> content = platform::readFile(file.filePath());
            const std::optional<QString> value = content ? decode(*content) : std::nullopt;
            if (const std::optional<QString> changed = value ? change(*value) : std::nullopt)
                platform::writeFileAtomically(file.filePath(), encode(*changed), platform::FileAccess::ownerOnly,
                                              platform::RefusedRename::writeInPlace, gate_.get());
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<QString> AuthEntries::decode(QByteArrayView content) const {
    if (content.size() < headerSize + crypto::gcmTagSize || !content.startsWith(entryMagic))
        return std::nullopt;
    const auto plain =
        crypto::aesGcmDecrypt(dataKey_, content.sliced(nonceOffset, crypto::gcmNonceSize), content.sliced(headerSize));
    return plain ? decodeUtf8(*plain) : std::nullopt;
}

QByteArray AuthEntries::encode(const QString& value) const {
    const QByteArray nonce = crypto::randomBytes(crypto::gcmNonceSize);
    return entryMagic + nonce + crypto::aesGcmEncrypt(dataKey_, nonce, value.toUtf8());
}

} // namespace zz::auth
