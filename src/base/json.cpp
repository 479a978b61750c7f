#include "base/json.h"

#include "base/encoding.h"

#include <limits>
#include <map>
#include <vector>

namespace zz {
namespace {

/// Also refuses a raw NUL, which the parser would take for the end of the text.
bool isSafeToParse(QByteArrayView text) {
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0')
            return false;
        if (c == '"')
            inString = !inString;
        else if (inString)
            i += c == '\\';
        else if (c == ']' || c == '}')
            --depth;
        else if ((c == '[' || c == '{') && ++depth > maxJsonDepth)
            return false;
    }
    return true;
}

/// Builds the document from the parser's events. The library's own builder searches an object's members for each new
/// one, so that a megabyte of short names would freeze the program for many seconds.
class DocumentBuilder final : public Json::json_sax_t {
public:
    Json document;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(value); }
    bool binary(binary_t&) override { return false; }
    bool parse_error(size_t, const std::string&, const Json::exception&) override { return false; }

    bool start_array(size_t) override { return open(); }
    bool end_array() override { return add(std::move(close().values)); }

    bool start_object(size_t) override { return open(); }
    bool key(string_t& name) override {
        open_.back().names.push_back(name);
        return true;
    }
    bool end_object() override { return add(objectOf(close())); }

private:
    struct Container {
        std::vector<std::string> names;
        Json::array_t values;
    };

    /// A repeated name keeps its first place and takes its last value.
    static Json objectOf(Container members) {
        Json object = Json::object();
        auto& entries = object.get_ref<Json::object_t&>();
        entries.reserve(members.names.size());
        std::map<std::string_view, Json*> places;
        for (size_t i = 0; i < members.names.size(); ++i) {
            Json*& place = places[members.names[i]];
            if (!place)
                place = &entries.emplace_back(members.names[i], nullptr).second;
            *place = std::move(members.values[i]);
        }
        return object;
    }

    bool open() {
        open_.emplace_back();
        return true;
    }

    Container close() {
        Container closed = std::move(open_.back());
        open_.pop_back();
        return closed;
    }

    bool add(Json value) {
        (open_.empty() ? document : open_.back().values.emplace_back()) = std::move(value);
        return true;
    }

    std::vector<Container> open_;
};

} // namespace

std::optional<Json> parseJson(QByteArrayView text) {
    DocumentBuilder builder;
    if (!isSafeToParse(text) || !Json::sax_parse(text.begin(), text.end(), &builder))
        return std::nullopt;
    return std::optional<Json>(std::in_place, std::move(builder.document));
}

QByteArray dumpJson(const Json& json, int indent) {
    return QByteArray::fromStdString(json.dump(indent, ' ', false, Json::error_handler_t::replace));
}

const Json& member(const Json& object, std::string_view name) {
    static const Json null;
    if (object.is_object()) {
        for (const auto& [key, value] : object.get_ref<const Json::object_t&>()) {
            if (key == name)
                return value;
        }
    }
    return null;
}

std::optional<QString> asText(const Json& json) {
    if (!json.is_string())
        return std::nullopt;
    return decodeUtf8Lossy(json.get_ref<const std::string&>());
}

std::optional<bool> asBool(const Json& json) {
    return json.is_boolean() ? std::optional(json.get<bool>()) : std::nullopt;
}

std::optional<qint64> asInteger(const Json& json) {
    if (json.is_number_unsigned() && json.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return json.is_number_integer() ? std::optional(json.get<qint64>()) : std::nullopt;
}

std::optional<double> asReal(const Json& json) {
    return json.is_number() ? std::optional(json.get<double>()) : std::nullopt;
}

} // namespace zz
