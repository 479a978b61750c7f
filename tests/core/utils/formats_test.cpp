#include "core/utils/byte_formatter.h"
#include "core/utils/country_names.h"
#include "core/utils/date_time_formatter.h"
#include "core/utils/duration_formatter.h"
#include "core/utils/text_direction.h"

#include <gtest/gtest.h>

#include <limits>

namespace zz {
namespace {

TEST(ByteFormatter, PicksTheUnitBeforeRoundingHalfAwayFromZero) {
    const QLocale english("en");
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1KiB"},
        {1536, "1.5KiB"},
        {1151, "1.12KiB"},
        {1152, "1.13KiB"},
        {-1152, "-1.13KiB"},
        {1024 * 1024 - 1, "1024KiB"},
        {(std::int64_t{9} << 57) - 1, "1.12EiB"},
        {std::numeric_limits<std::int64_t>::max(), "8EiB"},
        {std::numeric_limits<std::int64_t>::min(), "-8EiB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ByteFormatter::size(bytes, english), text);
    }
    EXPECT_EQ(ByteFormatter::speed(1536, english), "1.5KiB/s");
    EXPECT_EQ(ByteFormatter::size(1536, QLocale("ru")), "1,5KiB");
    EXPECT_EQ(ByteFormatter::size(1536, QLocale("fa")), "۱٫۵KiB");
}

TEST(DateTimeFormatter, UsesTheLanguagesPatternAndTheValuesOwnZone) {
    const QDateTime value(QDate(2024, 3, 5), QTime(1, 4), Qt::OffsetFromUTC, 9 * 3600);
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Mar 5, 2024 01:04"}, {"ru", "5 мар. 2024 г. 01:04"},    {"de", "5. März 2024 01:04"},
        {"ja", "2024年3月5日 1:04"}, {"pt", "5 de mar. de 2024 01:04"}, {"fa", "۵ مارس ۲۰۲۴ ۱:۰۴"},
    };
    for (const auto& [language, text] : cases) {
        EXPECT_EQ(DateTimeFormatter::format(value, QLocale(language)), text);
    }
}

TEST(CountryNames, KnownCodesInAnyCaseAndOthersUnchanged) {
    EXPECT_EQ(countryCodeToName().size(), 249U);
    EXPECT_EQ(getCountryName("ru"), "Russian Federation");
    EXPECT_EQ(getCountryName("CI"), "Côte d'Ivoire");
    EXPECT_EQ(getCountryName("xx"), "xx");
    EXPECT_EQ(getCountryName(""), "");
}

TEST(TextDirection, RightToLeftAboveFortyPercentOfCountedWords) {
    for (const char* text : {"مرحبا بالعالم", "שלום one", "12 34 (שלום) 56", "http://a http://b سلام", "سلامabc"}) {
        EXPECT_EQ(textDirection(text), Qt::RightToLeft) << text;
    }
    for (const char* text : {"", "123 456", "سلام one two three", "سلام سلام\ta\nb c", "abcسلام", "привет"}) {
        EXPECT_EQ(textDirection(text), Qt::LeftToRight) << text;
    }
    EXPECT_EQ(fieldTextDirection(""), std::nullopt);
    EXPECT_EQ(fieldTextDirection("سلام"), Qt::RightToLeft);
}

} // namespace
} // namespace zz

namespace zz {
namespace {

TEST(ApproximateDuration, TakesTheLargestUnitAndRounds) {
    using std::chrono::seconds;
    const std::tuple<seconds, AppLocale, QString> cases[] = {
        {seconds(0), AppLocale::en, "0 s"},         {seconds(59), AppLocale::en, "59 s"},
        {seconds(90), AppLocale::en, "2 min"},      {seconds(5'340), AppLocale::en, "1 h"},
        {seconds(60'000), AppLocale::en, "17 h"},   {seconds(60'000), AppLocale::de, "17 Std."},
        {seconds(60'000), AppLocale::ja, "17時間"}, {seconds(172'800), AppLocale::ru, "2 дн"},
    };
    for (const auto& [duration, locale, expected] : cases)
        EXPECT_EQ(approximateDuration(duration, locale), expected) << duration.count();
}

} // namespace
} // namespace zz
