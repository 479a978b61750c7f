#include "core/model/optional_range.h"

#include "base/encoding.h"
#include "base/error.h"

#include <QHashFunctions>
#include <QStringList>

namespace zz {
namespace {

qint64 parseEnd(const QString& piece) {
    const auto value = parseInteger(piece);
    if (!value || piece.contains(u'x', Qt::CaseInsensitive))
        throw Error("Invalid number: " + piece);
    return *value;
}

QString numberOrNull(std::optional<qint64> end) {
    return end ? QString::number(*end) : "null";
}

} // namespace

OptionalRange OptionalRange::parse(const QString& text, bool allowEmpty) {
    if (text.isEmpty() && allowEmpty)
        return {};
    const QStringList pieces = text.split(u'-');
    if (pieces.size() > 2)
        throw Error("Invalid range: " + text);
    if (pieces.size() == 1)
        return {.min = parseEnd(pieces[0])};
    return {.min = parseEnd(pieces[0]), .max = parseEnd(pieces[1])};
}

QString OptionalRange::format() const {
    QStringList ends;
    for (const auto& end : {min, max}) {
        if (end)
            ends.append(QString::number(*end));
    }
    return ends.join(u'-');
}

QString OptionalRange::toString() const {
    return QString("OptionalRange(min: %1, max: %2)").arg(numberOrNull(min), numberOrNull(max));
}

QString OptionalRange::toJson() const {
    return QString(R"({"min":%1,"max":%2})").arg(numberOrNull(min), numberOrNull(max));
}

size_t qHash(const OptionalRange& range, size_t seed) {
    return qHashMulti(seed, range.min.value_or(-1), range.max.value_or(-1));
}

} // namespace zz
