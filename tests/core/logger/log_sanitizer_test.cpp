#include "core/logger/log_sanitizer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace zz {
namespace {

const LogSanitizer sanitizer({"own.example", "CDN.test:8443", ""}, {"198.51.100.7", "198.51.100.8:8443"},
                             "zizuvidezez");

TEST(LogSanitizer, MasksWhatNamesTheServiceAndNothingElse) {
    const std::pair<const char*, const char*> cases[]{
        {"", ""},
        {"192.168.1.1 and 198.51.100.77 at 14:03:27.512", "192.168.1.1 and 198.51.100.77 at 14:03:27.512"},
        {"[198.51.100.7] 198.51.100.8:443", "[<адрес скрыт>] <адрес скрыт>:443"},
        {"GET https://u:p@API.Own.Example:8443/v1?k=secret failed", "GET <адрес скрыт> failed"},
        {"(wss://198.51.100.7/v1/realtime)", "(<адрес скрыт>)"},
        {"https://%6Fwn.example/secret", "<адрес скрыт>"},
        {"https://other.org/?to=a.own.example&x", "https://other.org/?to=<узел>&x"},
        {"https://notown.example/a", "https://not<узел>/a"},
        {"https://own.example:x/a", "https://<узел>:x/a"},
        {"a_b.c-d.cdn.TEST.more", "<узел>.more"},
        {"2001:db8:85a3:0:0:8a2e:370:7334", "<адрес скрыт>"},
        {"fe80::1 FD00::1 ::1 :: Class::method", "fe80::1 FD00::1 ::1 :: Class::method"},
        {"2a00:1450:4001::1", "2a00:1450:<адрес скрыт>"},
        // The short form has no word boundary: it takes from a C++ scope what it can.
        {"Class::add std::vector Class::method QObject::connect:",
         "Class<адрес скрыт> st<адрес скрыт>vector Class::method QObject<адрес скрыт>onnect:"},
        {"x::1 dead::beef_x 2001:db8::1g", "x::1 <адрес скрыт>_x 2001:<адрес скрыт>g"},
        {"2001:db8:1:2:3::9", "<адрес скрыт><адрес скрыт>"},
        {"Bad::face (2a00::1) [::2]:443 2001::/32",
         "<адрес скрыт> (<адрес скрыт>) [<адрес скрыт>]:443 <адрес скрыт>/32"},
        {"aa:bb:cc:dd:ee:ff", "<адрес скрыт>"},
        {"::ffff:1.2.3.4", "<адрес скрыт>.2.3.4"},
        {"AppwriteException", "backendException"},
        {"PLANS plansX планыplans crash_reports", "<коллекция> plansX планы<коллекция> <коллекция>"},
        {"ZizuvideZEZ/1.0 zizuvidezez_x", "<коллекция>/1.0 zizuvidezez_x"},
        {"at Source:ZizuvideZEZ/src/app/main.cpp:12 in ZizuvideZEZ",
         "at Source:ZizuvideZEZ/src/app/main.cpp:12 in <коллекция>"},
        {"xsource:zizuvidezez source: zizuvidezez source:zizuvidezez_x",
         "xsource:<коллекция> source: <коллекция> source:zizuvidezez_x"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(sanitizer.sanitize(text), expected);
}

TEST(LogSanitizer, HostileTextHidesNoOwnHost) {
    const QString hostile[]{QChar(0xD800),
                            QChar(0),
                            QString(100'000, 'a'),
                            QString("a.").repeated(100'000),
                            QString("a:").repeated(100'000),
                            QString("a://").repeated(100'000)};
    for (const QString& text : hostile) {
        EXPECT_TRUE(sanitizer.sanitize(text + " api.own.example 198.51.100.7").endsWith(" <узел> <адрес скрыт>"));
        EXPECT_FALSE(sanitizer.sanitize(text + "own.example" + text).contains("own.example"));
    }
}

QString replaced(
    QString text, const QRegularExpression& pattern, const QString& replacement,
    const std::function<bool(QString)>& when = [](const QString&) { return true; }) {
    qsizetype shift = 0;
    for (const auto& match : pattern.globalMatch(QString(text))) {
        if (when(match.captured())) {
            text.replace(match.capturedStart() + shift, match.capturedLength(), replacement);
            shift += replacement.size() - match.capturedLength();
        }
    }
    return text;
}

QString maskedByPatterns(QString text) {
    static const QRegularExpression url(R"([a-zA-Z][a-zA-Z0-9+.-]*://[^\s"'<>)\]}]+)");
    static const QRegularExpression ownUrl(
        R"((?i)\A[^:]+://([^/?]*@)?(([^/?:@]*\.)?(own\.example|cdn\.test)|198\.51\.100\.7)(:\d*)?([/?]|\z))");
    static const QRegularExpression host(R"((?i)(?:[A-Za-z0-9_-]+\.)*(?:own\.example|cdn\.test))");
    static const QRegularExpression ipv4(R"(\b\d{1,3}(?:\.\d{1,3}){3}\b)");
    static const QRegularExpression ipv6(
        R"(\b(?:[0-9a-fA-F]{1,4}:){4,}[0-9a-fA-F]{1,4}\b|(?:[0-9a-fA-F]{1,4})?::[0-9a-fA-F:]*)");
    static const QRegularExpression localIpv6(R"((?i)\A(::\z|::1\z|fe80|fc|fd))");
    static const QRegularExpression collection(R"((?i)\bplans\b)");
    static const QRegularExpression databaseId(R"((?i)(\bsource:)?\bzizuvidezez\b)");
    const QString address = "<адрес скрыт>";
    text = replaced(text, url, address, [](const QString& match) { return match.contains(ownUrl); });
    text = replaced(text, host, "<узел>");
    text = replaced(text, ipv4, address, [](const QString& match) { return match == "198.51.100.7"; });
    text = replaced(text, ipv6, address, [](const QString& match) { return !match.contains(localIpv6); });
    text = replaced(text, collection, "<коллекция>");
    return replaced(text, databaseId, "<коллекция>",
                    [](const QString& match) { return !match.startsWith("source:", Qt::CaseInsensitive); });
}

TEST(LogSanitizer, ScannersAgreeWithTheRegularExpressions) {
    const QStringList pieces{"own.example", "Cdn.Test", "198.51.100.7",
                             "http://",     "://",      "plans",
                             "zizuvidezez", "Source:",  "fe80",
                             "1:2:3:",      "ab:",      "::",
                             "t::c",        "::g",      ":",
                             ".",           ".",        "1",
                             "1.",          "abcd",     "x",
                             "_",           "-",        " ",
                             "/",           "?",        "@",
                             ")",           "я"};
    std::mt19937 random(1);
    for (int round = 0; round < 20'000; ++round) {
        QString text;
        for (auto count = random() % 12; count > 0; --count)
            text += pieces[static_cast<qsizetype>(random() % static_cast<size_t>(pieces.size()))];
        ASSERT_EQ(sanitizer.sanitize(text), maskedByPatterns(text)) << text.toStdString();
    }
}

TEST(LogSanitizer, ObscuresTheMiddleOfAnAddress) {
    EXPECT_EQ(obscureIp("1.2.3.4"), "1.*.*.4");
    EXPECT_EQ(obscureIp("2001:db8::1"), "2001:***::*");
    EXPECT_EQ(obscureIp("::ffff:1.2.3.4"), "::ffff:1.*.*.4");
    EXPECT_EQ(obscureIp("unknown"), "*.*.*.*");
}

} // namespace
} // namespace zz
