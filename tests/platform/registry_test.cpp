#include "platform/registry.h"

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

} // namespace
} // namespace zz::platform
