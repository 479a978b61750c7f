#include "core/preferences/preferences_entry.h"

#include "base/overloaded.h"

namespace zz::detail {

QString storedText(const std::optional<PreferenceValue>& stored) {
    if (!stored)
        return "null";
    return std::visit(Overloaded{
                          [](const QString& text) { return text; },
                          [](bool flag) { return QString(flag ? "true" : "false"); },
                          [](qint64 integer) { return QString::number(integer); },
                          [](double real) { return QString::number(real); },
                          [](const QStringList& texts) { return QString("[" + texts.join(", ") + "]"); },
                      },
                      *stored);
}

} // namespace zz::detail
