#include "core/localization/translations.h"
#include "features/connection/model/connection_status.h"
#include "singbox/model/singbox_status.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

TEST(ConnectionStatusTest, EveryAlertOfTheCoreBecomesAFailureThatCanBeShown) {
    const struct {
        SingboxAlert alert;
        QString logged;
        PresentableError shown;
    } cases[] = {
        {SingboxAlert::emptyConfiguration, "invalidConfig(message: x)", {"Invalid Configuration", "x"}},
        {SingboxAlert::requestVPNPermission, "missingVpnPermission(message: x)", {"Missing VPN Permission", "x"}},
        {SingboxAlert::requestNotificationPermission,
         "missingNotificationPermission(message: x)",
         {"Missing Notification Permission", "x"}},
        {SingboxAlert::createService, "unexpected(error: x, stackTrace: null)", {"Unexpected Failure"}},
    };
    for (const auto& [alert, logged, shown] : cases) {
        const auto statusFor = [alert](const QString& message) {
            return ConnectionStatus::fromCore(SingboxStatus::stopped(alert, message));
        };
        EXPECT_EQ(statusFor("x").format(), "CONNECTION FAILURE: ConnectionFailure." + logged);
        EXPECT_EQ(statusFor("x").connectionFailure->present(Translations()), shown);
        EXPECT_EQ(statusFor("x").present(Translations()), "Tap To Connect");
        EXPECT_EQ(statusFor("x"), statusFor("x"));
        EXPECT_NE(statusFor("x"), statusFor("y"));
    }
    EXPECT_EQ(ConnectionStatus::fromCore(SingboxStatus::stopped({}, "x")).format(), "DISCONNECTED");
}

} // namespace
} // namespace zz
