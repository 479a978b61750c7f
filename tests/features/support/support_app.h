/// The support chat in a real window, on the real backend link, against the local service and the stand-in chat
/// server.
#pragma once

#include "features/auth/notifier/current_user.h"
#include "platform/desktop_notification.h"
#include "sandbox/chat/helpdesk.h"
#include "support/backend/backend_container.h"
#include "support/core/fake_system.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

namespace zz::test {

/// It knows "Ann", under `testEmail` and `testPassword`, and the service sends the app to its chat server.
struct SupportWorld : BackendWorld {
    SupportWorld();

    sandbox::Helpdesk desk;
    sandbox::Backend& backend = service.backend;
    const QString annId = backend.accounts.add({.email = testEmail, .password = testPassword, .name = "Ann"}).id;

    sandbox::User& ann() { return *backend.accounts.find(annId); }
    /// The id of the newest message that the chat server holds, or 0.
    qint64 newestMessageId() const;
};

/// The desktop's side of the notifications.
class FakeNotifications {
public:
    explicit FakeNotifications(Container& container);

    /// Every one shown, oldest first.
    const QList<platform::NotificationContent>& shown() const { return *shown_; }
    /// How many are on the screen.
    int showing() const { return int(shown_->size()) - *withdrawn_; }
    /// Clicks the newest one.
    void click() const { shown_->last().onClick(); }

    /// While set, the system takes none.
    bool refuses = false;

private:
    std::shared_ptr<QList<platform::NotificationContent>> shown_ =
        std::make_shared<QList<platform::NotificationContent>>();
    std::shared_ptr<int> withdrawn_ = std::make_shared<int>(0);
};

struct SupportOptions {
    Variant variant = {};
    /// Otherwise the welcome and the hint count as seen.
    bool firstVisit = false;
    /// A home page of its own with the support button, which starts the unread count, and which a click on the
    /// notification opens the chat from.
    bool showHome = true;
};

/// One run of the app, found the backend and restored the session. A second one in the same world is a restart.
class SupportApp : public BackendRun {
public:
    explicit SupportApp(SupportWorld& world, const SupportOptions& options = {});
    ~SupportApp();

    FakeSystem system{*this};
    FakeNotifications notifications{*this};
    /// What the file dialog gives; none is a cancel.
    std::optional<QString> pickedFile;
    /// How often the window was brought to the front.
    int windowRaised = 0;
    TestWindow window;
    const Translations t = window.t();

    /// Signs in without the page, and waits until the device is bound.
    void logIn(const QString& email = testEmail);
    /// Presses the support button and waits for the chat.
    void openChat();
    /// Leaves the chat, and waits until it has marked the conversation read.
    void closeChat();
    /// Types the text and presses Enter.
    void send(const QString& text);
    /// Picks the file and sends it.
    void attach(const QString& path);

    /// Each message as a screen reader says it, a line each for the author, the text, the kind, the file name, the
    /// time and the status. The oldest first.
    QStringList rows() const;
    /// Those that have `line` among their lines.
    QStringList rowsWith(const QString& line) const;
    /// Waits until the one message with that line shows that status: `t.support.chat.sent()`, for example.
    void waitForStatus(const QString& line, const QString& status) const;
    /// Until the server has it: sent, or delivered when its echo came too.
    void waitUntilSent(const QString& line) const;
    /// As the chat writes the time of a message sent now.
    QString timeOfDay() const;
    /// The support button's count, or empty.
    QString badge() const;
    /// One poll of the unread count, to its end.
    void poll();
    /// Until no request is under way, and what follows from them has run.
    static void settleRequests();

private:
    SupportWorld& world_;
};

/// A small picture in the test's home.
QString writePicture(const QString& name);

} // namespace zz::test
