#include "helpdesk_sdk/store/box.h"

#include "async/background.h"
#include "helpdesk_sdk/model/json_fields.h"
#include "platform/files.h"

#include <QCborValue>

namespace zz::helpdesk {

QByteArray encodeBoxFile(const Box::Entries& entries) {
    Json pairs = Json::array();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        pairs.push_back(Json::array({std::visit([](const auto& key) { return Json(key); }, entry.key()), **entry}));
    std::string bytes;
    Json::to_cbor(pairs, bytes);
    return QByteArray::fromStdString(bytes);
}

namespace {

BoxKey keyFrom(const Json& json) {
    if (const auto text = asText(json))
        return *text;
    if (const auto number = asInteger(json))
        return *number;
    throw FormatException("box key");
}

} // namespace

Box::Entries decodeBoxFile(const QByteArray& bytes) {
    // Qt's reader limits depth and lengths, which the other one takes on trust.
    QCborParserError checked;
    QCborValue::fromCbor(bytes, &checked);
    Json pairs =
        checked.error == QCborError::NoError ? Json::from_cbor(bytes.begin(), bytes.end(), true, false) : Json();
    if (!pairs.is_array())
        throw FormatException("box file");
    Box::Entries entries;
    for (Json& pair : pairs) {
        if (!pair.is_array() || pair.size() != 2)
            throw FormatException("box entry");
        entries.insert(keyFrom(pair[0]), std::make_shared<const Json>(std::move(pair[1])));
    }
    return entries;
}

namespace {

Box::Entries readBox(const QString& path, const BoxProtection& protection) {
    const auto blob = platform::readFile(path);
    if (!blob)
        return {};
    const auto plain = protection.unprotect(*blob);
    if (!plain)
        throw FormatException("box protection");
    return decodeBoxFile(*plain);
}

void writeBox(const QString& path, const BoxProtection& protection, const Box::Entries& entries,
              const StoreGate& gate) {
    const auto blob = protection.protect(encodeBoxFile(entries));
    if (!blob)
        throw Error("the chat box could not be protected");
    platform::writeFileAtomically(path, *blob, platform::FileAccess::ownerOnly, platform::RefusedRename::fail, &gate);
}

} // namespace

BoxFolder::BoxFolder(QString path, BoxProtection protection, Diagnostics diagnostics)
    : path(std::move(path)), protection(std::move(protection)), diagnostics(std::move(diagnostics)),
      gate(std::make_shared<StoreGate>(
          "chat store", [note = this->diagnostics.failure](const QString& warning) { note(warning, nullptr); })) {}

Box::Box(std::shared_ptr<BoxFolder> folder, const QString& name)
    : state_(std::make_shared<State>(folder, folder->path + '/' + name.toLower() + boxFileExtension.toString())) {}

Task<> Box::load(std::shared_ptr<State> state) {
    try {
        state->entries = co_await runInBackground(
            [path = state->path, protection = state->folder->protection] { return readBox(path, protection); });
    } catch (const FormatException&) {
        state->folder->diagnostics.failure("Chat box " + state->path.section('/', -1) + " is damaged",
                                           std::current_exception());
    }
}

Task<> Box::put(const BoxKey& key, Json value) {
    state_->entries.insert(key, std::make_shared<const Json>(std::move(value)));
    return save();
}

Task<> Box::remove(const BoxKey& key) {
    state_->entries.remove(key);
    return save();
}

Task<> Box::clear() {
    state_->entries.clear();
    return save();
}

Task<> Box::save() {
    if (const ErrorPtr refused = state_->folder->gate->refusal("a write of " + state_->path.section('/', -1)))
        return failed(refused);
    if (!state_->nextWrite) {
        state_->nextWrite = state_->folder->writes.add([state = state_]() -> Task<> {
            state->nextWrite.reset();
            // The folder may have been closed while this waited for its turn.
            if (const ErrorPtr refused = state->folder->gate->refusal("a write of " + state->path.section('/', -1)))
                return failed(refused);
            return runInBackground([path = state->path, protection = state->folder->protection,
                                    entries = state->entries,
                                    gate = state->folder->gate] { writeBox(path, protection, entries, *gate); });
        });
    }
    return *state_->nextWrite;
}

} // namespace zz::helpdesk
