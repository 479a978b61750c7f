#include "support_app.h"

#include "async/background.h"
#include "async/jobs.h"
#include "core/widget/kit.h"
#include "features/auth/data/device_binding.h"
#include "features/support/notifier/support_notifications.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/support_chat_storage.h"
#include "features/support/view/file_picker.h"
#include "features/support/view/support_chat_button.h"
#include "features/support/view/support_chat_page.h"
#include "features/window/window_notifier.h"
#include "net/connection.h"
#include "support/environment.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QImage>

namespace zz::test {
namespace {

class ShownNotification : public platform::DesktopNotification {
public:
    explicit ShownNotification(std::shared_ptr<int> withdrawn) : withdrawn_(std::move(withdrawn)) {}
    ~ShownNotification() override { ++*withdrawn_; }

private:
    std::shared_ptr<int> withdrawn_;
};

/// What the app shell does for the chat.
class HomeStandIn : public ui::View {
public:
    void init() override { SupportChatPage::openOnNotificationClick(*this); }
    ui::Node build() override {
        return ui::page(ui::NestedAppBar(texts().general.appTitle(), {ui::view<SupportChatButton>()}), {});
    }
};

qint64 secondsOf(WallTime time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace

SupportWorld::SupportWorld() {
    service.settings().support.chatBaseUrl = desk.baseUrl();
    service.settings().support.chatInbox = desk.inbox();
}

qint64 SupportWorld::newestMessageId() const {
    qint64 newest = 0;
    for (const sandbox::Helpdesk::Conversation& conversation : desk.conversations()) {
        for (const QJsonObject& message : conversation.messages)
            newest = std::max(newest, message.value("id").toInteger());
    }
    return newest;
}

FakeNotifications::FakeNotifications(Container& container) {
    container.overrideWithValue(
        desktopNotifierProvider, [this, shown = shown_, withdrawn = withdrawn_](platform::NotificationContent content) {
            if (refuses)
                throw Error("the notification service is not running");
            shown->append(std::move(content));
            return std::unique_ptr<platform::DesktopNotification>(std::make_unique<ShownNotification>(withdrawn));
        });
}

SupportApp::SupportApp(SupportWorld& world, const SupportOptions& options)
    : BackendRun(world.service), window(*this, options.variant), world_(world) {
    world.desk.now = [this] { return secondsOf(clock.wallTime()); };
    overrideWithValue(deviceIdProvider, [] { return completed(std::optional<QString>("support-device")); });
    overrideWithValue(filePickerProvider, [this](QWidget&) { return completed(pickedFile); });
    overrideWithValue(windowControlsProvider, {.show = [this] { ++windowRaised; }});
    await(SupportChatStorage::install());
    if (!options.firstVisit) {
        await(preferences->setBool(SupportChatButton::hintShownKey, true));
        await(preferences->setBool(SupportChatPage::welcomeShownKey, true));
    }
    // As in the app, the gate has found the backend before the shell shows the button.
    connect();
    await(future(currentUserProvider));
    if (options.showHome)
        window.showPage(ui::view<HomeStandIn>());
}

SupportApp::~SupportApp() {
    world_.desk.now = [seconds = secondsOf(clock.wallTime())] { return seconds; };
}

void SupportApp::logIn(const QString& email) {
    await(notifier(currentUserProvider).login(email, testPassword));
    const sandbox::User& account = *world_.backend.accounts.findByEmail(email);
    const QString session = '"' + world_.backend.accounts.sessionsOf(account.id).last().id + '"';
    waitUntil([&] { return account.prefs["device_sessions"].toString().contains(session); });
}

void SupportApp::openChat() {
    window.click(t.support.title());
    waitUntil([&] { return window.shows(t.support.chat.attachFile()); });
}

void SupportApp::closeChat() {
    window.router().pop();
    waitUntil([&] { return !read(supportChatOpenProvider); });
    settleRequests();
}

void SupportApp::send(const QString& text) {
    window.fill(t.support.chat.inputPlaceholder(), text);
    window.press(Qt::Key_Return);
}

void SupportApp::attach(const QString& path) {
    pickedFile = path;
    window.click(t.support.chat.attachFile());
    settleBackground();
}

QStringList SupportApp::rows() const {
    settle();
    QStringList rows;
    for (const QAbstractItemView* list : window.host().findChildren<QAbstractItemView*>()) {
        if (list->isVisible() && list->accessibleName() == t.support.title()) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                rows.append(list->model()->index(row, 0).data().toString());
        }
    }
    return rows;
}

QStringList SupportApp::rowsWith(const QString& line) const {
    QStringList found = rows();
    found.removeIf([&](const QString& row) { return !row.split('\n').contains(line); });
    return found;
}

void SupportApp::waitForStatus(const QString& line, const QString& status) const {
    try {
        waitUntil([&] {
            const QStringList found = rowsWith(line);
            return found.size() == 1 && found[0].endsWith('\n' + status);
        });
    } catch (const Error&) {
        throw Error("no single \"" + line + "\" that is \"" + status + "\" among: " + rows().join(" | "));
    }
}

void SupportApp::waitUntilSent(const QString& line) const {
    waitUntil([&] {
        const QStringList found = rowsWith(line);
        return found.size() == 1 && (found[0].endsWith('\n' + t.support.chat.sent()) ||
                                     found[0].endsWith('\n' + t.support.chat.delivered()));
    });
}

QString SupportApp::timeOfDay() const {
    return QLocale().toString(
        QDateTime::fromMSecsSinceEpoch(
            std::chrono::floor<std::chrono::milliseconds>(clock.wallTime().time_since_epoch()).count()),
        u"HH:mm");
}

QString SupportApp::badge() const {
    return window.find(t.support.title()).accessibleDescription();
}

void SupportApp::poll() {
    await(notifier(supportUnreadProvider).refresh());
    settleRequests();
}

void SupportApp::settleRequests() {
    waitUntil([] { return net::callsUnderWay() == 0 && !hasBackgroundWork() && !runPostedJobs(); });
}

QString writePicture(const QString& name) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writeFile(homePath(name), bytes);
    return homePath(name);
}

} // namespace zz::test
