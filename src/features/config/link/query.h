#pragma once

#include "base/json.h"
#include "features/config/link/link_text.h"

#include <limits>
#include <vector>

namespace zz::links {

/// The parameters of a share link. Keys are matched exactly; of two equal keys the later wins; a key with an empty
/// value is still present.
class Query {
public:
    struct Item {
        QString key;
        QString value;
    };

    /// Reads "a=1&b=2". "+" is a blank and a stray "%" stays; nothing when the escapes are not UTF-8.
    static std::optional<Query> parse(QStringView text);
    /// The members of a JSON object that are not null, each in its text form.
    static Query fromJson(const Json& object);

    void set(QString key, QString value);
    void remove(std::string_view key);

    bool has(std::string_view key) const { return lookUp(key) != nullptr; }
    /// `fallback` stands in for an absent key only, not for an empty value.
    QString text(std::string_view key, const QString& fallback = {}) const;
    /// The value of the first alias that is present, even when it is empty.
    QString firstPresent(Words aliases) const;
    QString firstNonEmpty(Words aliases) const;

    /// Nothing when the key is absent, no integer, or outside the bounds.
    std::optional<qint64> integer(std::string_view key, qint64 min = std::numeric_limits<qint64>::min(),
                                  qint64 max = std::numeric_limits<qint64>::max()) const;
    /// Whether the value is "1" or "true".
    bool isOn(std::string_view key) const;
    /// Whether any of the keys is exactly "1".
    bool anyIsOne(Words keys) const;

    /// Each key once, where it first occurred, with the value that won.
    std::vector<Item> items() const;

private:
    const QString* lookUp(std::string_view key) const;

    // Duplicates stay and look-ups run backwards, so that reading a link is linear in its length.
    std::vector<Item> items_;
};

} // namespace zz::links
