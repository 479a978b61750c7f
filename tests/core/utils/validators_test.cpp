#include "core/utils/validators.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

namespace zz {
namespace {

TEST(Validators, PortsAreOneTo65535WrittenPlainly) {
    for (const char* text : {"1", "80", "16960", "65535"}) {
        EXPECT_TRUE(isPort(text)) << text;
    }
    for (const char* text : {"", "0", "080", "65536", "100000", "+80", "-1", "80 ", " 80", "80\n", "8e1", "٨٠"}) {
        EXPECT_FALSE(isPort(text)) << text;
    }
}

TEST(Validators, UrlsNeedASchemeAndADottedHost) {
    for (const char* text : {"http://example.com", " HTTPS://EXAMPLE.COM/A\n", "ftp://u:p@a-b.example.org:21/x#y",
                             "http://999.1.1.1", "http://example.com:1 and more", "https://пример.рф"}) {
        EXPECT_TRUE(isUrl(text)) << text;
    }
    for (const char* text : {"", "example.com", "http://localhost", "http://a.b", "http://a.1com", "ws://example.com",
                             "http://a--b.com", "http://-a.com", "http://1.2.3", "http://example.com/\nsecond line"}) {
        EXPECT_FALSE(isUrl(text)) << text;
    }
}

TEST(Validators, UrlScannerAgreesWithItsGrammar) {
    const QString label = R"([a-z\x{a1}-\x{ffff}0-9]+(?:-[a-z\x{a1}-\x{ffff}0-9]+)*)";
    const QRegularExpression grammar(R"(^(?:https?|ftp)://(?:\S+(?::\S*)?@)?(?:(?:[0-9]{1,3}\.){3}[0-9]{1,3}|)" +
                                     label + R"((?:\.)" + label +
                                     R"()*\.[a-z\x{a1}-\x{ffff}]{2,})(?::\d{2,5})?(?:/\S*)?#?.*\z)");
    const QStringList pieces{"a",   "ab", "ab.", ".ab", "я", "1", "1.", "1.1.",
                             "123", ".",  "-",   "@",   ":", "/", " ",  "\n"};
    std::mt19937 random(1);
    int accepted = 0;
    for (int i = 0; i < 20'000; ++i) {
        QString text = "http://";
        for (auto count = random() % 8; count > 0; --count) {
            text += pieces[static_cast<qsizetype>(random() % pieces.size())];
        }
        const bool expected = grammar.match(text.trimmed()).hasMatch();
        ASSERT_EQ(isUrl(text), expected) << text.toStdString();
        accepted += expected ? 1 : 0;
    }
    EXPECT_GT(accepted, 1000);
}

TEST(Validators, HostileUrlsGetTheRightAnswer) {
    for (const QString piece : {"a", "a-", "a.", ":", "@", "a:@", "1"}) {
        EXPECT_FALSE(isUrl("http://" + piece.repeated(200'000) + '!')) << piece.toStdString();
    }
    EXPECT_TRUE(isUrl("http://" + QString("a-a.").repeated(200'000) + "com"));
    EXPECT_TRUE(isUrl("http://example.com/" + QString(QChar(0xD800))));
}

} // namespace
} // namespace zz
