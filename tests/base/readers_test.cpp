#include "base/encoding.h"
#include "base/json.h"

namespace zz {
namespace {

TEST(Encoding, Base64TakesBothAlphabetsAndNoJunk) {
    EXPECT_EQ(decodeBase64(u"+/-_"), QByteArray("\xfb\xff\xbf"));
    EXPECT_EQ(decodeBase64(u"YQ=="), "a");
    EXPECT_EQ(decodeBase64(u"YQ", Base64Padding::optional), "a");
    for (const char16_t* text : {u"YQ", u"YQ=", u"Y===", u"YR==", u"YQ==YQ==", u"YW Jj", u"===="})
        EXPECT_EQ(decodeBase64(text), std::nullopt) << QString::fromUtf16(text).toStdString();
}

TEST(Encoding, KeyTextKeepsOnlyTheStandardAlphabet) {
    EXPECT_EQ(base64CharactersOf("-----BEGIN-----\r\n\"YW_Jj\u00e9\u0661+/\t==\"\n"), "BEGINYWJj+/==");
}

TEST(Encoding, Utf8IsStrictAndKeepsAByteOrderMark) {
    EXPECT_EQ(decodeUtf8("\xef\xbb\xbfz"), QStringLiteral("\ufeffz"));
    for (const char* bytes : {"\xff", "a\xd0", "\xc0\x80", "\xed\xa0\x80"})
        EXPECT_EQ(decodeUtf8(bytes), std::nullopt);
}

TEST(Encoding, Integers) {
    EXPECT_EQ(parseInteger(u" 010 "), 10);
    EXPECT_EQ(parseInteger(u"0x5DC"), 1500);
    EXPECT_EQ(parseInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    for (const char16_t* text : {u"", u"-", u"0x", u"1.0", u"1f", u"٣", u"9223372036854775808"})
        EXPECT_EQ(parseInteger(text), std::nullopt);
}

TEST(Encoding, PercentEscapes) {
    EXPECT_EQ(decodePercent(u"a%2Fb+é"), "a/b+é");
    EXPECT_EQ(decodePercent(u"%ZZ"), std::nullopt);
    EXPECT_EQ(decodePercent(u"a%2"), std::nullopt);
    EXPECT_EQ(encodePathSegment("a/b?c"), "a%2Fb%3Fc");
    EXPECT_EQ(encodePathSegment(".."), std::nullopt);
}

TEST(Json, KeepsOrderAndLetsTheLastOfARepeatedNameWin) {
    EXPECT_EQ(dumpJson(*parseJson(R"({"b":1,"a":[{},[],null,true,-1,0.5,["k","v"]],"b":{"c":"x"}})")),
              R"({"b":{"c":"x"},"a":[{},[],null,true,-1,0.5,["k","v"]]})");
    for (const char* broken : {"", "{", R"({"a":})", "[1]]", "1 2", "1e999"})
        EXPECT_FALSE(parseJson(broken)) << broken;
}

TEST(Json, HostileDocumentsAreRefusedAndIntegersStayExact) {
    EXPECT_FALSE(parseJson(QByteArray(100'000, '[') + QByteArray(100'000, ']')));
    EXPECT_FALSE(parseJson(QByteArray("{}\0junk", 7)));
    EXPECT_TRUE(parseJson("\"\\\"" + QByteArray(1000, '[') + '"'));

    const Json json = *parseJson(R"({"z":9223372036854775808,"a":443.0,"m":9223372036854775807})");
    EXPECT_EQ(asInteger(member(json, "z")), std::nullopt);
    EXPECT_EQ(asInteger(member(json, "a")), std::nullopt);
    EXPECT_EQ(asInteger(member(json, "m")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(dumpJson({{"z", QString("é")}, {"a", "\xff"}}), "{\"z\":\"é\",\"a\":\"\ufffd\"}");
}

} // namespace
} // namespace zz
