#include "core/appwrite/auth/auth_entries.h"

#include "base/encoding.h"
#include "base/json.h"
#include "core/crypto/crypto.h"
#include "core/logger/logger.h"
#include "platform/files.h"

#include <QFileInfo>

namespace zz::auth {
namespace {

constexpr qsizetype nonceOffset = QByteArrayView(entryMagic).size();
constexpr qsizetype headerSize = nonceOffset + crypto::gcmNonceSize;

void writeFlushed(const QString& path, QByteArrayView content) {
    platform::OutputFile file(path, platform::OutputFile::Mode::truncate, platform::FileAccess::ownerOnly);
    file.write(content);
    file.flushToDisk();
}

} // namespace

AuthEntries::AuthEntries(QString folder, QByteArrayView masterKey)
    : folder_(std::move(folder)), nameKey_(crypto::hmacSha256(masterKey, "qza:name:v1")),
      dataKey_(crypto::hmacSha256(masterKey, "qza:data:v1")) {}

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
    writeAtomically(fileOf(key), encode(value));
}

void AuthEntries::remove(const QString& key) const {
    QFile::remove(fileOf(key));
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

void writeAtomically(const QString& path, QByteArrayView content) {
    const QString temporary = platform::temporaryNameOf(path);
    platform::createFolders(QFileInfo(path).path());
    writeFlushed(temporary, content);
    try {
        platform::replaceFile(temporary, path);
    } catch (const platform::FileSystemException&) {
        writeFlushed(path, content);
        QFile::remove(temporary);
    }
}

QStringList hostsInIndex(const std::optional<QString>& text) {
    const Json list = parseJson(text.value_or(QString()).toUtf8()).value_or(Json());
    if (!list.is_array() || !std::ranges::all_of(list, &Json::is_string))
        return {};
    QStringList hosts;
    for (const Json& host : list)
        hosts << *asText(host);
    return hosts;
}

QString indexOf(const QStringList& hosts) {
    return QString::fromUtf8(dumpJson(Json(std::vector<QString>(hosts.begin(), hosts.end()))));
}

} // namespace zz::auth
