/// The texts of one locale. Code reads typed members, `t.settings.general.locale()`, generated from the keys of
/// assets/translations; a member that is a C++ keyword has a trailing underscore (`t.auth.register_.title()`).
#pragma once

#include "core/localization/text_tree.g.h"

#include <functional>
#include <variant>
#include <vector>

namespace zz {

/// One run of a rich text. A link builder says in `link` where the run leads; it is empty for a fixed run.
struct TextSpan {
    QString text;
    QString link = {};

    bool operator==(const TextSpan&) const = default;
};

using RichText = std::vector<TextSpan>;
using LinkBuilder = std::function<TextSpan(const QString& text)>;

/// Builders take their arguments in the schema's order in every locale, and throw `std::invalid_argument` when
/// given too few or too many.
using TextBuilder = std::function<QString(std::initializer_list<TextArgument>)>;
using RichTextBuilder = std::function<RichText(std::initializer_list<LinkBuilder>)>;
using TextValue = std::variant<QString, TextBuilder, RichTextBuilder>;

/// A small value: copy it freely.
class Translations : public TranslationsSections {
public:
    constexpr Translations() : Translations(AppLocale::en) {}
    constexpr explicit Translations(AppLocale locale) : TranslationsSections(locale) {}

    constexpr AppLocale locale() const { return locale_; }

    /// The value of a dotted key, compared exactly. Also reaches the texts that have no typed member.
    std::optional<TextValue> operator[](QStringView key) const;

    constexpr bool operator==(const Translations& other) const { return locale_ == other.locale_; }
};

/// The texts for start-up code, which runs before the state container exists. English until `initBootTranslations`
/// sets it, once; a later change of the locale does not reach it.
inline constinit Translations bootT;

} // namespace zz
