/// The chat library on real boxes in the test's home, against the stand-in server.
#pragma once

#include "core/device/windows_dpapi.h"
#include "helpdesk_sdk/chatwoot_client.h"
#include "helpdesk_sdk/store/box_store.h"
#include "helpdesk_sdk/store/local_storage.h"
#include "sandbox/chat/helpdesk.h"
#include "support/environment.h"
#include "support/manual_clock.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::helpdesk {

class SdkFixture : public testing::Test {
protected:
    ~SdkFixture() override { test::settleBackground(); }

    Diagnostics diagnostics() const {
        return {.note = [log = log](const QString& line) { log->append(line); },
                .failure = [log = log](const QString& what,
                                       const ErrorPtr& error) { log->append(what + ": " + errorText(error)); }};
    }

    /// What the next start of the program would have.
    std::shared_ptr<BoxStore> reopenedStore() const {
        test::settleBackground();
        auto store = std::make_shared<BoxStore>(
            test::homePath("chat"), BoxProtection{WindowsDpapi::protect, WindowsDpapi::unprotect}, diagnostics());
        test::await(LocalStorage::openDB(store));
        return store;
    }

    static QString boxPath(const QString& name) { return test::homePath("chat/" + name.toLower() + ".qzbox"); }
    qsizetype logged(const QString& part) const { return log->filter(part).size(); }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    test::ManualClock clock;
    sandbox::Helpdesk desk;
    ChatEnvironment environment{{clock, desk.baseUrl(), desk.inbox()}, reopenedStore(), diagnostics()};
};

} // namespace zz::helpdesk
