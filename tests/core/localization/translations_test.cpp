#include "core/localization/translations.h"

#include "core/localization/text_table.h"
#include "core/settings/settings.h"
#include "support/environment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace zz {
namespace {

constexpr Translations en;
constexpr Translations ru{AppLocale::ru};

QJsonObject readSource(const QString& name) {
    return QJsonDocument::fromJson(test::readFile(test::sourcePath("assets/translations/" + name + ".json"))).object();
}

LinkBuilder linkTo(QString target) {
    return [target](const QString& text) { return TextSpan{text, target}; };
}

/// Writes a looked-up value back in the notation of the translation files.
QString sourceForm(const TextValue& value, const QJsonObject& entry) {
    const QJsonArray given = entry[entry.contains("links") ? "links" : "arguments"].toArray();
    const auto name = [&](int index) { return given[index]["name"].toString(); };
    const auto braced = [&](int index) { return QString("{" + name(index) + "}"); };
    if (const auto* build = std::get_if<TextBuilder>(&value)) {
        return given.size() == 1 ? (*build)({braced(0)}) : (*build)({braced(0), braced(1)});
    }
    if (const auto* build = std::get_if<RichTextBuilder>(&value)) {
        QString text;
        for (const TextSpan& span :
             given.size() == 1 ? (*build)({linkTo(name(0))}) : (*build)({linkTo(name(0)), linkTo(name(1))})) {
            text += span.link.isEmpty() ? span.text : QString("{" + span.link + ":" + span.text + "}");
        }
        return text;
    }
    return std::get<QString>(value);
}

TEST(Translations, EveryLocaleAnswersEveryKeyWithTheTextOfItsFile) {
    const QJsonObject schema = readSource("schema");
    ASSERT_FALSE(schema.isEmpty());
    ASSERT_EQ(std::ssize(textKeys()), schema.size());
    const QString supportEmail = loopbackSettings().support.email;
    for (const AppLocale locale : appLocales) {
        const QJsonObject texts = readSource(languageCode(locale));
        ASSERT_EQ(texts.size(), schema.size()) << languageCode(locale).toStdString();
        for (const QString& key : schema.keys()) {
            QString expected = texts.value(key).toString();
            expected.replace("{supportEmail}", supportEmail)
                .replace("{general.appTitle}", "ZizuvideZEZ")
                .replace("{tap}", "{tap:" + texts.value("about.termsAndConditions").toString() + "}");
            const auto value = Translations(locale)[key];
            ASSERT_TRUE(value) << key.toStdString();
            EXPECT_EQ(sourceForm(*value, schema[key].toObject()), expected)
                << languageCode(locale).toStdString() << " " << key.toStdString();
        }
    }
}

TEST(Translations, TypedMembersGiveTheirLocalesTextExactly) {
    const std::pair<QString, QString> cases[] = {
        {en.general.appTitle(), "ZizuvideZEZ"},
        {en.settings.general.themeModes.black(), "Black Mode"},
        {en.auth.register_.title(), "Sign up"},
        {en.support.chat.and_(), "and"},
        {en.bootstrap.stages.protected_(), "Indirect connection"},
        {en.bootstrap.noInternetBlock.message(), "Check your internet connection\nand try again."},
        {en.bootstrap.fatal.retry(), "Retry launch"},
        {en.account.subscriptionExpired(), "Expired {date}"},
        {en.appUpdate.updateMsg(), "A new version of ZizuvideZEZ is available. Would you like to update now?"},
        {ru.appUpdate.updateMsg(), "Доступна новая версия ZizuvideZEZ. Обновить сейчас?"},
        {ru.account.deleteAccountError(), "Не удалось удалить аккаунт: {error}"},
        {ru.settings.vpnExceptions.tileSubtitleSummary("3", "0"), "Всегда через VPN: 3 · Всегда напрямую: 0"},
        {ru.proxies.delaySemantics.result(120), "Задержка: 120мс"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_TRUE(en.bootstrap.errors.connectionFailed().contains("(Wi-Fi \u2194\ufe0f mobile data)"));
}

TEST(Translations, TextsThatMustAgreeDoSoInEveryLocale) {
    for (const AppLocale locale : appLocales) {
        SCOPED_TRACE(languageCode(locale).toStdString());
        const Translations t(locale);
        EXPECT_EQ(t.general.appTitle(), "ZizuvideZEZ");
        EXPECT_EQ(t.settings.experimental(), "");
        EXPECT_EQ(t.config.serviceModes.tun(), "VPN");
        EXPECT_EQ(t.config.quickSettings(), t.config.serviceMode());
        EXPECT_EQ(t.proxies.unknownIp(), t.proxies.checkIp());
        EXPECT_EQ(t.settings.clearAll.dialogTitle(), t.bootstrap.clearDialog.title());
        EXPECT_EQ(t.settings.clearAll.confirm(), t.bootstrap.clearDialog.clear());
        EXPECT_TRUE(t.bootstrap.errors.timeout().endsWith(loopbackSettings().support.email));
    }
}

TEST(Translations, ArgumentsAreInsertedUnchangedInOnePass) {
    for (const QString title : {"", " {title} {n} ", "%1 %2", "\x01\x02"}) {
        EXPECT_EQ(en.bootstrap.steps.stage(2, title), "Stage 2: " + title);
    }
    EXPECT_EQ(en.settings.vpnExceptions.tileSubtitleSummary("{direct}%2\x02", "7"),
              "Always via VPN: {direct}%2\x02 · Always direct: 7");
}

TEST(Translations, IntegersStayPlainAsciiUnderAnyDefaultLocale) {
    const QLocale previous;
    applyDateLocale(AppLocale::fa);
    EXPECT_EQ(en.bootstrap.steps.fallback(-1234567), "Step #-1234567");
    QLocale::setDefault(previous);
}

TEST(Translations, OnlyAWholeKeyIsFound) {
    for (const QString key : {"", "general", "config.section", "General.appTitle", "general.appTitle "}) {
        EXPECT_FALSE(ru[key]) << key.toStdString();
    }
}

TEST(Translations, RichTextsHoldTheirRunsAndLinksInReadingOrder) {
    const auto terms = std::get<RichTextBuilder>(ru[u"intro.termsAndPolicyCaution"].value());
    EXPECT_EQ(terms({linkTo("terms")}),
              (RichText{{"Продолжая, Вы соглашаетесь с "}, {"Условия и положения", "terms"}}));

    const auto consent = std::get<RichTextBuilder>(en[u"config.warpConsent.description"].value());
    const RichText spans = consent({linkTo("tos"), linkTo("privacy")});
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(RichText(spans.begin() + 1, spans.end()),
              (RichText{{"Terms of Service", "tos"}, {" and "}, {"Privacy Policy", "privacy"}, {"."}}));
}

TEST(Translations, BuildersRefuseAMissingArgument) {
    EXPECT_THROW(std::get<TextBuilder>(en[u"bootstrap.steps.stage"].value())({1}), std::invalid_argument);
    EXPECT_THROW(std::get<RichTextBuilder>(en[u"config.warpConsent.description"].value())({linkTo("tos")}),
                 std::invalid_argument);
}

} // namespace
} // namespace zz
