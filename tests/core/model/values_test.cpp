#include "base/error.h"
#include "core/model/app_info_entity.h"
#include "core/model/optional_range.h"
#include "core/utils/json_converters.h"

#include <gmock/gmock.h>

namespace zz {
namespace {

TEST(OptionalRange, ParsesOneOrTwoDecimalNumbersUnsorted) {
    EXPECT_EQ(OptionalRange::parse("5"), (OptionalRange{.min = 5}));
    EXPECT_EQ(OptionalRange::parse(" +30 - 010 "), (OptionalRange{30, 10}));
    EXPECT_EQ(OptionalRange::parse("", true), OptionalRange{});
    EXPECT_THROW(OptionalRange::parse(""), Error);
    for (const char* text : {" ", "-5", "5-", "a", "1.5", "0x10", "9223372036854775808"})
        EXPECT_THROW(OptionalRange::parse(text, true), Error) << text;
    EXPECT_THAT([] { OptionalRange::parse("1-2-3"); }, testing::ThrowsMessage<Error>("Invalid range: 1-2-3"));
}

TEST(OptionalRange, WritesTheEndsThatArePresent) {
    EXPECT_EQ((OptionalRange{30, 10}.format()), "30-10");
    EXPECT_EQ(OptionalRange{.max = 5}.format(), "5");
    EXPECT_EQ(OptionalRange{}.format(), "");
    EXPECT_EQ(OptionalRange{.min = 10}.toString(), "OptionalRange(min: 10, max: null)");
    EXPECT_EQ(OptionalRange{.max = 5}.toJson(), R"({"min":null,"max":5})");
}

TEST(IntervalInSecondsConverter, DropsThePartBelowASecond) {
    EXPECT_EQ(IntervalInSecondsConverter::toJson(std::chrono::milliseconds(1900)), 1);
    EXPECT_EQ(IntervalInSecondsConverter::toJson(std::chrono::milliseconds(-1900)), -1);
}

TEST(AppInfoEntity, DerivesItsTexts) {
    AppInfoEntity info{"App", "1.2.3", "45", Release::general, "windows", "10 %1", Environment::prod};
    EXPECT_EQ(info.presentVersion(), "1.2.3");
    EXPECT_EQ(info.format(), "App v1.2.3 (45) [prod]\ngeneral release\nwindows [10 %1]");
    EXPECT_EQ(info.userAgent(), "ZizuvideZEZ/1.2.3 (windows) like ClashMeta v2ray sing-box");
    info.environment = Environment::dev;
    EXPECT_EQ(info.presentVersion(), "1.2.3 dev");
}

} // namespace
} // namespace zz
