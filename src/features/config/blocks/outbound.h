/// Writing the JSON of an outbound. Members stay in the order in which they are written.
#pragma once

#include "base/json.h"
#include "features/config/link/link_text.h"

#include <optional>
#include <vector>

namespace zz::links {

/// The outbounds of one link, the main one first; empty when the link is refused.
using Outbounds = std::vector<Json>;

Outbounds one(std::optional<Json> outbound);

/// An empty object with room for an outbound's members: growing one copies all that it holds.
Json newObject();
/// `{"enabled": true}`, with which most blocks begin.
Json enabledBlock();
/// The four members with which nearly every outbound begins.
Json newOutbound(const char* type, const QString& tag, const QString& server, qint64 port);

Json textList(const QStringList& texts);

/// Writes a text unless it is empty.
void putText(Json& object, const char* key, const QString& text);
/// Writes a text when it is one of the `allowed`.
void putChoice(Json& object, const char* key, const QString& text, Words allowed);
/// Writes a list of texts unless it is empty.
void putList(Json& object, const char* key, const QStringList& texts);
/// Writes the untrimmed pieces between the commas of a text, unless it is empty.
void putCommaList(Json& object, const char* key, const QString& text);
/// Writes `true`, never `false`.
void putFlag(Json& object, const char* key, bool on);

template <class T> void putOptional(Json& object, const char* key, std::optional<T> value) {
    if (value)
        object[key] = *std::move(value);
}

/// Empty when the member is missing or no text.
QString textMember(const Json& object, const char* key);

/// Nothing unless the text is a JSON object.
std::optional<Json> readJsonObject(const QString& text);
/// Nothing unless the text is base64 of a JSON object.
std::optional<Json> readBase64JsonObject(QStringView text);

} // namespace zz::links
