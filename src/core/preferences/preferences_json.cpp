#include "core/preferences/preferences_json.h"

#include "base/encoding.h"
#include "base/overloaded.h"

namespace zz {
namespace {

std::optional<PreferenceValue> textList(const Json& json) {
    if (!json.is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& element : json) {
        const auto text = asText(element);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

} // namespace

std::optional<PreferenceValue> preferenceFromJson(const Json& json) {
    if (const auto flag = asBool(json))
        return *flag;
    if (const auto integer = asInteger(json))
        return *integer;
    if (const auto real = asReal(json))
        return *real;
    if (const auto text = asText(json))
        return *text;
    return textList(json);
}

Json preferenceToJson(const PreferenceValue& value) {
    const auto fromList = [](const QStringList& texts) {
        Json list = Json::array();
        for (const QString& text : texts)
            list.push_back(text);
        return list;
    };
    return std::visit(Overloaded{fromList, [](const auto& scalar) { return Json(scalar); }}, value);
}

std::optional<QString> keyOfMember(const std::string& name) {
    const QString text = decodeUtf8Lossy(name);
    if (!text.startsWith(PreferencesStore::keyPrefix))
        return std::nullopt;
    return text.sliced(PreferencesStore::keyPrefix.size());
}

std::string memberOfKey(const QString& key) {
    return (PreferencesStore::keyPrefix.toString() + key).toStdString();
}

} // namespace zz
