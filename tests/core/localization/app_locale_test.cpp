#include "core/localization/app_locale.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

TEST(AppLocale, ADeviceLocaleMatchesByItsLanguageElseEnglish) {
    const std::pair<QString, AppLocale> cases[] = {
        {"ru_RU", AppLocale::ru}, {"pt-BR", AppLocale::pt},  {"zh_Hant_TW", AppLocale::zh}, {"fa", AppLocale::fa},
        {"sr_RS", AppLocale::en}, {"kok-IN", AppLocale::en}, {"C", AppLocale::en},          {"", AppLocale::en},
    };
    for (const auto& [tag, expected] : cases) {
        EXPECT_EQ(AppLocaleUtils::matchLocale(tag), expected) << tag.toStdString();
    }
}

TEST(AppLocale, EveryLocaleIsKnownToTheToolkitAndThreeAreMirrored) {
    const QList<QLocale> supported = AppLocaleUtils::supportedLocales();
    std::vector<AppLocale> mirrored;
    for (const AppLocale locale : appLocales) {
        EXPECT_EQ(AppLocaleUtils::matchLocale(supported.value(static_cast<int>(locale)).name()), locale);
        if (isRtl(locale)) {
            mirrored.push_back(locale);
        }
    }
    EXPECT_EQ(mirrored, (std::vector{AppLocale::ar, AppLocale::fa, AppLocale::ur}));
}

} // namespace
} // namespace zz
