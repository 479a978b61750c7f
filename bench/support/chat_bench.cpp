/// How long the UI thread is held while the chat page opens a conversation of 1,000 messages and scrolls through it:
/// once as the server sends it, and once from the store, on the next start.
#include "bench/bench.h"
#include "core/settings/settings.h"
#include "core/widget/page.h"
#include "features/auth/notifier/current_user.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/support_chat_storage.h"
#include "features/support/view/support_chat_page.h"
#include "sandbox/chat/helpdesk.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QScrollBar>

namespace zz {
namespace {

constexpr int messageCount = 1000;
constexpr int scrollSteps = 200;
constexpr double stallLimitMs = 50;

const QStringList sayings{
    "Hello!",
    "The connection drops every few minutes, on every server I try. It started this morning after the update.",
    "Which version of the app do you have?\nAnd does it happen on Wi-Fi too, or only on the mobile hotspot?",
    "Thanks, that helped. 👍",
};

/// A conversation that the app has taken part in, so that it is in its store.
void prepare(sandbox::Helpdesk& desk, test::StoreContainer& app) {
    qint64 time = QDateTime(QDate(2026, 1, 10), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    desk.now = [&time] { return time; };
    const auto client = test::await(helpdesk::ChatwootClient::create(app.read(chatEnvironmentProvider), {}, {}));
    test::await(client->sendMessage("Hello!", "first"));
    client->dispose();
    for (int index = 1; index < messageCount; ++index) {
        time += index % 40 == 0 ? 86'400 : 45;
        const QString text = sayings[index % sayings.size()] + ' ' + QString::number(index);
        if (index % 3 == 0)
            desk.customerSays(text);
        else
            desk.reply(text);
    }
    desk.now = [time] { return time; };

    // The stand-in shares this thread, so its large reply is made beforehand.
    QJsonArray messages;
    for (const QJsonObject& message : desk.conversations().last().messages)
        messages.append(message);
    desk.http().route("GET", sandbox::Helpdesk::messagesPattern,
                      sandbox::Reply::json(QJsonDocument(messages).toJson(QJsonDocument::Compact)));
}

QAbstractItemView* messageList(const test::TestWindow& window) {
    for (QAbstractItemView* list : window.host().findChildren<QAbstractItemView*>()) {
        if (list->accessibleName() == window.t().support.title())
            return list;
    }
    return nullptr;
}

/// Runs the event loop as the app does, which hands queued work out a slice at a time. The tests' own waiting runs
/// all of it at once, and would count what no window ever does.
void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitAsTheAppRuns(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(30s);
    while (!condition()) {
        if (deadline.hasExpired())
            throw Error("the chat did not show every message");
        runFor(2ms);
    }
}

/// The chat opens in an app that is already on screen, with its fonts and icons loaded: what the first window of a
/// process costs is the shell's, and is measured there.
void showTheAppOnce(test::StoreContainer& app) {
    test::TestWindow window(app);
    window.showPage(ui::page(ui::NestedAppBar(window.t().support.title()), {}));
}

/// Opens the page, waits for every message and scrolls to the oldest. Gives the longest stall.
double openAndScroll(test::StoreContainer& app) {
    test::TestWindow window(app);
    bench::StallMeter stalls;
    window.showPage(ui::view<SupportChatPage>());
    waitAsTheAppRuns([&] {
        const QAbstractItemView* list = messageList(window);
        return list && list->model()->rowCount() == messageCount;
    });
    QScrollBar* bar = messageList(window)->verticalScrollBar();
    for (int step = scrollSteps - 1; step >= 0; --step) {
        runFor(5ms);
        bar->setValue(bar->maximum() / scrollSteps * step);
    }
    runFor(500ms);
    const double longest = stalls.longestMs();
    test::settle();
    return longest;
}

void measure() {
    sandbox::Helpdesk desk;
    BuildSettings settings = loopbackSettings();
    settings.support.chatBaseUrl = desk.baseUrl();
    settings.support.chatInbox = desk.inbox();
    test::await(SupportChatStorage::install());
    const auto start = [&](test::StoreContainer& app) {
        app.overrideWithValue(currentUserProvider, AsyncValue<std::optional<backend::User>>::data(std::nullopt));
        test::await(app.preferences->setBool(SupportChatPage::welcomeShownKey, true));
    };
    {
        test::StoreContainer app(settings);
        start(app);
        prepare(desk, app);
        showTheAppOnce(app);
        bench::reportLimit("chat: longest stall, 1,000 messages arrive and scroll", openAndScroll(app), "ms",
                           stallLimitMs);
        test::settleBackground();
    }
    desk.http().setFault(sandbox::Fault::refuse);
    test::StoreContainer app(settings);
    start(app);
    bench::reportLimit("chat: longest stall, 1,000 stored messages open and scroll", openAndScroll(app), "ms",
                       stallLimitMs);
    test::settleBackground();
}

} // namespace
} // namespace zz

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    const zz::test::TemporaryHome home;
    zz::measure();
    return zz::bench::exitCode();
}
