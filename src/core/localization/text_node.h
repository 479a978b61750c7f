/// The base of the generated classes of the text tree. A node holds only its locale; the texts stay in the tables.
#pragma once

#include "core/localization/app_locale.h"

#include <QString>
#include <initializer_list>

namespace zz {

/// An argument in its text form: a text unchanged, an integer in ASCII decimal digits whatever the locale.
struct TextArgument {
    TextArgument(QString value) : text(std::move(value)) {}
    TextArgument(qint64 value) : text(QString::number(value)) {}

    QString text;
};

class TextNode {
public:
    constexpr explicit TextNode(AppLocale locale) : locale_(locale) {}

protected:
    /// Shares the table's characters, so it allocates nothing.
    QString textAt(std::size_t index) const;

    /// Inserts the arguments in one pass: nothing inside an argument is taken for a placeholder.
    QString textAt(std::size_t index, std::initializer_list<TextArgument> arguments) const;

    AppLocale locale_;
};

} // namespace zz
