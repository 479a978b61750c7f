#include "core/localization/text_table.h"
#include "core/theme/theme.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace zz {
namespace {

/// Whether the kit's fonts, with the system's fallbacks, show a box for a missing letter in `text`.
bool showsABox(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Glyph 0 is that box; the invisible marks of some scripts come out as a glyph 0 without width.
        const qreal boxWidth = run.rawFont().advancesForGlyphIndexes({0}).value(0).x();
        if (boxWidth > 0 && run.glyphIndexes().contains(0))
            return true;
    }
    return false;
}

/// The letters of `text` that show a box, found one by one once the whole text shows one.
QString missingGlyphs(const QString& text, const QFont& font) {
    QString missing;
    if (!showsABox(text, font))
        return missing;
    for (const uint letter : text.toUcs4()) {
        const QString alone = QString::fromUcs4(reinterpret_cast<const char32_t*>(&letter), 1);
        if (!missing.contains(alone) && showsABox(alone, font))
            missing += alone;
    }
    return missing.isEmpty() ? text : missing;
}

TEST(GlyphCheck, FindsTheLetterThatNoFontHas) {
    const QFont font = ui::font(ui::TextStyle::body);
    // U+0378 is unassigned, so no font draws it.
    EXPECT_EQ(missingGlyphs(QString::fromUtf8("Ok \u0378 ok"), font), QString::fromUtf8("\u0378"));
}

class Glyphs : public testing::TestWithParam<AppLocale> {};

TEST_P(Glyphs, EveryTextHasAGlyphForEachLetter) {
    const QFont font = ui::font(ui::TextStyle::body);
    const std::span<const TextKey> keys = textKeys();
    const TextTable table = textTableOf(GetParam());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        QString text = table[index].toString();
        // Where arguments and links go, and line breaks.
        text.removeIf([](QChar c) { return c.unicode() < 0x20; });
        const QString missing = missingGlyphs(text, font);
        EXPECT_TRUE(missing.isEmpty()) << keys[index].name.toString().toStdString() << ": " << missing.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLocale, Glyphs, testing::ValuesIn(appLocales),
                         [](const testing::TestParamInfo<AppLocale>& info) {
                             return languageCode(info.param).toStdString();
                         });

/// The fonts that draw `text`, one for each run.
QStringList fontsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

// A letter drawn from another font than its neighbours cannot join them: it stands apart, in its isolated form.
TEST(ArabicScript, EachWordComesFromOneFont) {
    static const QRegularExpression arabicWord(R"([\x{0600}-\x{06FF}\x{0750}-\x{077F}\x{FB50}-\x{FDFF}\x{200C}]+)");
    const QFont font = ui::font(ui::TextStyle::body);
    const std::span<const TextKey> keys = textKeys();
    for (const AppLocale locale : {AppLocale::ar, AppLocale::fa, AppLocale::ur}) {
        const TextTable table = textTableOf(locale);
        QSet<QString> words;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            for (const QRegularExpressionMatch& match : arabicWord.globalMatch(table[index].toString()))
                words << match.captured();
        }
        for (const QString& word : words) {
            const QStringList fonts = fontsOf(word, font);
            EXPECT_EQ(fonts.size(), 1) << languageCode(locale).toStdString() << ": " << word.toStdString() << " in "
                                       << fonts.join(", ").toStdString();
        }
    }
}

} // namespace
} // namespace zz
