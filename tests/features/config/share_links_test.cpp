#include "features/config/dynamic_config_service.h"
#include "features/config/link_rejection.h"
#include "support/environment.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

/// What a link comes to, in the form of a case's "expect".
Json outcomeOf(const QString& link, const QString& name = "t") {
    if (const auto outbounds = DynamicConfigService().parseUrlToOutbound(link, name); !outbounds.empty())
        return outbounds;
    const LinkRejection rejection = describeRejection(link);
    return {{"rejected", nameOf(rejection.kind)}, {"detail", rejection.detail ? Json(*rejection.detail) : Json()}};
}

// A case is {"link", "name", "expect"}. "why" is for the reader, and "decoded" shows what a link holds in base64.
TEST(share_links, GiveWhatTheirCasesExpect) {
    const auto cases = parseJson(test::readFile(test::sourcePath("tests/features/config/share_links.json")));
    ASSERT_TRUE(cases && cases->is_array() && !cases->empty());
    for (const Json& item : *cases) {
        Json expected = item.at("expect");
        if (expected.is_object())
            expected = {{"rejected", member(expected, "rejected")}, {"detail", member(expected, "detail")}};
        EXPECT_EQ(outcomeOf(item.at("link").get<QString>(), item.at("name").get<QString>()).dump(), expected.dump())
            << item.at("link");
    }
}

TEST(HostileLink, DeepJsonIsUnreadableRatherThanFatal) {
    constexpr int depth = 200'000;
    const QByteArray json = R"({"add":"h","port":1,"id":"u","password":"p","seqKey":"k","x":)" +
                            QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    const QString encoded = QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));

    EXPECT_EQ(member(outcomeOf("vmess://" + encoded), "rejected"), "malformed");
    EXPECT_EQ(member(outcomeOf("ss://none:p@h:1?shadow-tls=" + encoded), "rejected"), "malformed");
    const QString xhttp = "vless://u@h:1?type=xhttp";
    EXPECT_EQ(outcomeOf(xhttp + "&extra=" + QString::fromLatin1(json)), outcomeOf(xhttp));
}

TEST(HostileLink, BrokenUtf16StillGivesValidJson) {
    const QString link = "trojan://p" + QString(QChar(0xD800)) + "@h:1?sni=%41" + QString(QChar(0xDC00));
    const Json outcome = outcomeOf(link);
    ASSERT_TRUE(outcome.is_array());
    EXPECT_NO_THROW((void)outcome.dump());
}

/// Draws the highest value first and the lowest from then on.
struct HighThenLow : Random {
    double nextReal() override { return std::exchange(next, 0.0); }
    double next = 0.999;
};

TEST(WireguardKeepalive, IsPickedOncePerRangeWithBothEndsIncluded) {
    HighThenLow random;
    DynamicConfigService parser(random);
    const auto seconds = [&](const QString& query) {
        return parser.parseUrlToOutbound("wg://k@h?publickey=p" + query, "t").at(0).at("persistent_keepalive_interval");
    };

    EXPECT_EQ(seconds(""), 30);
    for (const char* sameAsDefault : {"", "&keepalive=15-30", "&keepalive=3601", "&keepalive=x", "&keepalive=9-8"})
        EXPECT_EQ(seconds(sameAsDefault), 30) << sameAsDefault;
    EXPECT_EQ(seconds("&keepalive=40-50"), 40);
}

} // namespace
} // namespace zz
