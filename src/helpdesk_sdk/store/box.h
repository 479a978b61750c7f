/// A box is a map that is held in memory and kept in one file: a CBOR array of [key, value] pairs, protected, and
/// replaced as a whole at each change. No file stays open between writes.
#pragma once

#include "async/serial_queue.h"
#include "base/json.h"
#include "base/store_gate.h"
#include "helpdesk_sdk/diagnostics.h"

#include <QMap>

#include <variant>

namespace zz::helpdesk {

inline constexpr QStringView boxFileExtension = u".qzbox";

/// Both run on a worker, and give none when they refuse.
struct BoxProtection {
    std::function<std::optional<QByteArray>(QByteArrayView plain)> protect;
    std::function<std::optional<QByteArray>(QByteArrayView blob)> unprotect;
};

/// What all boxes of a store share.
struct BoxFolder {
    BoxFolder(QString path, BoxProtection protection, Diagnostics diagnostics);

    QString path;
    BoxProtection protection;
    Diagnostics diagnostics;
    SerialQueue writes = {};
    /// Closed, no box writes its file again. Shared with the workers, which may outlive the folder.
    std::shared_ptr<StoreGate> gate;
};

using BoxKey = std::variant<qint64, QString>;

/// A change alters memory at once. Its task ends when the file holds it, or with the error of writing; it then stays in
/// memory and reaches the file with the next one. Writes that are under way outlive the box. Once the folder is
/// closed, a change fails with `StoreClosedException`, and a write that has not begun yet writes nothing, nor does one
/// that is under way put its file in place.
class Box {
public:
    using Entries = QMap<BoxKey, std::shared_ptr<const Json>>;

    Box(std::shared_ptr<BoxFolder> folder, const QString& name);

    /// A damaged file is reported and reads as an empty box. One that merely cannot be read fails the task.
    Task<> load() { return load(state_); }

    const Entries& entries() const { return state_->entries; }
    /// Null for a key that is absent.
    std::shared_ptr<const Json> get(const BoxKey& key) const { return state_->entries.value(key); }

    Task<> put(const BoxKey& key, Json value);
    Task<> remove(const BoxKey& key);
    Task<> clear();

private:
    struct State {
        std::shared_ptr<BoxFolder> folder;
        QString path;
        Entries entries = {};
        /// The write that has not begun yet. Further changes join it, so a thousand in a row cost one write.
        std::optional<Task<>> nextWrite = {};
    };

    static Task<> load(std::shared_ptr<State> state);
    Task<> save();

    std::shared_ptr<State> state_;
};

/// The plain bytes of a box file. Decoding throws `FormatException` for a damaged one.
QByteArray encodeBoxFile(const Box::Entries& entries);
Box::Entries decodeBoxFile(const QByteArray& bytes);

} // namespace zz::helpdesk
