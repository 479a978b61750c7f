/// The encrypted entries of one auth folder under one master key. Every operation blocks; the object is a value and
/// may go to any thread.
///
/// An entry is a file named by a keyed hash of its key: "QZA1", a nonce (12 bytes), the AES-256-GCM ciphertext and its
/// tag (16).
#pragma once

#include "base/store_gate.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zz::auth {

inline constexpr qsizetype masterKeySize = 32;
inline constexpr auto entryMagic = "QZA1";
inline constexpr auto entryExtension = ".qza";

class AuthEntries {
public:
    /// Writes pass `gate`, when there is one: a closed one fails them with `StoreClosedException`.
    AuthEntries(QString folder, QByteArrayView masterKey, std::shared_ptr<const StoreGate> gate = nullptr);

    const QString& folder() const { return folder_; }
    QString fileOf(const QString& key) const;

    /// None for an entry that is absent or unreadable.
    std::optional<QString> read(const QString& key) const;
    /// Throws the file system's error.
    void write(const QString& key, const QString& value) const;
    /// Never fails.
    void remove(const QString& key) const;
    /// Passes every entry of the folder that opens under this master key through `change`, whose key need not be
    /// known, and writes back what it gives. Tries every entry, then throws the first error.
    void changeEach(const std::function<std::optional<QString>(const QString& value)>& change) const;

    /// The value in a file's content; none unless it was written under this master key.
    std::optional<QString> decode(QByteArrayView content) const;
    QByteArray encode(const QString& value) const;

private:
    QString folder_;
    QByteArray nameKey_;
    QByteArray dataKey_;
    std::shared_ptr<const StoreGate> gate_;
};

} // namespace zz::auth
