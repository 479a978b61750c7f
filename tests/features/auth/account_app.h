/// The account's pages in a real window, under the app's own route table, on the real backend link, against the local
/// service and its shop.
#pragma once

#include "features/auth/notifier/current_user.h"
#include "sandbox/shop/shop.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/singbox/sandbox_core.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

namespace zz::test {

inline const QString testDevice = "this-device";

/// It knows the user "Ann", under `testEmail` and `testPassword`.
struct AccountWorld : BackendWorld {
    AccountWorld();

    sandbox::Backend& backend = service.backend;
    sandbox::Shop shop{backend};
    const QString annId = backend.accounts.add({.email = testEmail, .password = testPassword, .name = "Ann"}).id;

    sandbox::User& ann() { return *backend.accounts.find(annId); }
};

/// One run of the app. A second one in the same world is a restart.
class AccountApp : public BackendRun {
public:
    explicit AccountApp(AccountWorld& world, const Variant& variant = {});

    FakeSystem system{*this};
    SandboxCore core{*this};
    TestWindow window;
    const Translations t = window.t();

    /// Connects, lets the session restore end and goes there.
    void open(const QString& path);
    std::optional<backend::User> restore();
    std::optional<backend::User> user() const { return read(currentUserProvider).valueOr(std::nullopt); }

    /// Signs in without the page, and waits until the device is bound.
    void logIn(const QString& email = testEmail);
    /// Ann's profile, with everything on it loaded.
    void openProfile();
    /// Fills in the login page and presses its button.
    void submitLogin(const QString& email = testEmail, const QString& password = testPassword);

    void waitForLocation(const QString& path) const;
    /// Waits for one more request to stall, and lets that much time pass.
    void waitOutStall(Duration limit);
    /// Lets the two pauses between three attempts pass, each once `attemptsEnded` says that it has begun.
    void passRetryPauses(const std::function<qsizetype()>& attemptsEnded);
    /// Lets a dialog's shortest wait pass, and waits for `text`.
    void waitForDialog(const QString& text);

private:
    AccountWorld& world_;
    qsizetype stallsSeen_ = 0;
};

/// Why a request may bring no usable answer, and what the user is then told.
struct Mishap {
    const char* name;
    sandbox::Fault fault;
    QString text;
};
QList<Mishap> mishaps(const Translations& t);

} // namespace zz::test
