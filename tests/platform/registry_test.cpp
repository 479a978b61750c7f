#include "platform/registry.h"

#include "support/environment.h"

#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

namespace zz::platform {
namespace {

TEST(Registry, KeepsValuesByKindUnderKeysThatItCreates) {
    const RegistryKey key{RegistryRoot::currentUser, R"(Software\ZizuvideZEZ tests\)" + QUuid::createUuid().toString()};
    EXPECT_EQ(readRegistryText(key, "Text"), std::nullopt);
    deleteRegistryValue(key, "Text");

    const QString longText = QString("%PATH% я").repeated(100);
    writeRegistryText(key, "Text", longText);
    writeRegistryText(key, "", "");
    writeRegistryNumber(key, "Number", 0xFFFF'FFFF);
    EXPECT_EQ(readRegistryText(key, "TEXT"), longText);
    EXPECT_EQ(readRegistryText(key, ""), "");
    EXPECT_EQ(readRegistryNumber(key, "Number"), 0xFFFF'FFFF);
    EXPECT_EQ(readRegistryText(key, "Number"), std::nullopt);
    EXPECT_EQ(readRegistryNumber(key, "Text"), std::nullopt);
    EXPECT_EQ(readRegistryText({RegistryRoot::localMachine, key.path}, "Text"), std::nullopt);

    for (const char* name : {"Text", "", "Number"})
        deleteRegistryValue(key, name);
    EXPECT_EQ(readRegistryText(key, "Text"), std::nullopt);
}

#ifndef Q_OS_WIN
TEST(Registry, ANumberInADamagedFileThatNoDwordCanHoldIsNone) {
    test::writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        "/ZizuvideZEZ/registry.json",
                    R"({"hkcu\\k|fraction": 1.5, "hkcu\\k|negative": -1, "hkcu\\k|large": 4294967296,)"
                    R"( "hkcu\\k|text": "1", "hkcu\\k|largest": 4294967295, "hkcu\\k|zero": 0})");
    const RegistryKey key{RegistryRoot::currentUser, "k"};
    const std::pair<const char*, std::optional<quint32>> cases[] = {
        {"fraction", std::nullopt}, {"negative", std::nullopt}, {"large", std::nullopt},
        {"text", std::nullopt},     {"largest", 0xFFFF'FFFF},   {"zero", 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(readRegistryNumber(key, name), expected) << name;
}
#endif

} // namespace
} // namespace zz::platform
