/// The parts of the user's life that write, lived by a child process that is killed at random moments. Each start after
/// a kill must find the settings, the session and the chat as they were before the last change or after it, and either
/// a session that the backend accepts or no session cookie on any host.

#include "core/appwrite/appwrite_providers.h"
#include "core/device/windows_dpapi.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/config_options.h"
#include "core/preferences/preferences_store.h"
#include "features/auth/notifier/current_user.h"
#include "features/support/support_chat_storage.h"
#include "helpdesk_sdk/store/box_store.h"
#include "helpdesk_sdk/store/record_layouts.h"
#include "platform/process.h"
#include "support/app/app_run.h"
#include "support/backend/backend_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdio>

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr auto childVariable = "ZZ_KILLED_STORY";
constexpr int kills = 12;
/// From the child's start, which itself takes a second or two.
constexpr int shortestLifeMs = 300;
constexpr int longestLifeMs = 6000;

const QString email = "rosa@example.test";
const QString password = "Rosa's own 77 passphrase";
const QString answer = "Thank you for writing. I am looking into it.";

/// What the parent reads on the child's output, one line each.
void announce(const QString& line) {
    std::printf("story: %s\n", qPrintable(line));
    std::fflush(stdout);
}

/// Ends once every file that the app writes on a worker holds what it was given.
void flushStores() {
    await(PreferencesStore::open()->flush());
    settleBackground();
}

/// Empty for nobody.
QString signedInAs(const AppRun& app) {
    const auto user = app.container().read(currentUserProvider);
    return user.isLoading() ? QString() : user.valueOr(std::nullopt).value_or(backend::User()).email;
}

void signIn(AppRun& app) {
    announce("signing in " + email);
    app.click(app.t().nav.login());
    app.fill(app.t().auth.login.email(), email);
    app.fill(app.t().auth.register_.password(), password);
    app.click("#submit");
    app.runUntil([&] { return signedInAs(app) == email; });
    flushStores();
    announce("signed in " + email);
}

void register_(AppRun& app, const QString& address) {
    const auto& t = app.t().auth.register_;
    announce("signing in " + address);
    app.click(app.t().nav.login());
    app.click(app.t().auth.login.register_());
    app.fill(t.name(), "Newcomer");
    app.fill(t.email(), address);
    app.fill(t.password(), password);
    app.fill(t.repeatPassword(), password);
    app.click("#submit");
    app.runUntil([&] { return signedInAs(app) == address; });
    flushStores();
    announce("signed in " + address);
}

/// Through the profile page's button that leads to `confirmation`.
void leave(AppRun& app, const QString& button, const QString& confirmation) {
    app.click(app.t().nav.account());
    app.click(button);
    app.click(confirmation);
    app.runUntil([&] {
        const auto user = app.container().read(currentUserProvider);
        return !user.isLoading() && !user.valueOr(std::nullopt);
    });
    flushStores();
}

void signOut(AppRun& app) {
    announce("signing out");
    leave(app, app.t().account.logoutTooltip(), app.t().account.logoutBtn());
    announce("signed out");
}

void deleteAccount(AppRun& app) {
    const QString address = signedInAs(app);
    announce("deleting " + address);
    leave(app, app.t().account.deleteAccount(), app.t().account.deleteAccountBtn());
    announce("deleted " + address);
}

void beRosa(AppRun& app) {
    if (signedInAs(app) == email)
        return;
    if (!signedInAs(app).isEmpty())
        signOut(app);
    signIn(app);
}

void toggleBlockAds(AppRun& app) {
    const bool value = !app.container().read(ConfigOptions::blockAds);
    announce(QString("set block-ads ") + (value ? "on" : "off"));
    app.click(app.t().nav.settings());
    app.click(app.t().config.blockAds());
    app.runUntil([&] { return app.container().read(ConfigOptions::blockAds) == value; });
    flushStores();
    announce(QString("saved block-ads ") + (value ? "on" : "off"));
}

void switchLanguage(AppRun& app) {
    const AppLocale locale =
        app.container().read(localePreferencesProvider) == AppLocale::de ? AppLocale::en : AppLocale::de;
    announce("set locale " + languageCode(locale));
    app.click(app.t().nav.settings());
    app.click(app.t().settings.general.locale());
    app.click(localeName(locale));
    app.runUntil([&] { return app.container().read(localePreferencesProvider) == locale; });
    flushStores();
    announce("saved locale " + languageCode(locale));
}

/// The messages that the chat's boxes hold, oldest first. A damaged box fails the test.
QList<helpdesk::ChatwootMessage> storedMessages() {
    helpdesk::BoxStore store(SupportChatStorage::directory(), {WindowsDpapi::protect, WindowsDpapi::unprotect},
                             {.failure = [](const QString& what, const ErrorPtr& error) {
                                 ADD_FAILURE() << what.toStdString() << ": " << errorText(error).toStdString();
                             }});
    await(store.open());
    QList<helpdesk::ChatwootMessage> messages;
    for (const auto& stored : store.messages.entries())
        messages << helpdesk::ChatwootMessageAdapter::read(*stored);
    std::ranges::sort(messages, {}, &helpdesk::ChatwootMessage::id);
    return messages;
}

QList<qint64> idsOf(const QList<helpdesk::ChatwootMessage>& messages) {
    QList<qint64> ids;
    for (const helpdesk::ChatwootMessage& message : messages)
        ids << message.id;
    return ids;
}

/// The chat's file ends with `question` and its answer.
bool storesAnswerTo(const QString& question) {
    const QList<helpdesk::ChatwootMessage> messages = storedMessages();
    return messages.size() >= 2 && messages.at(messages.size() - 2).content == question &&
           messages.last().content == answer;
}

/// The chat, which shows its newest message last, shows `text` after `question`.
bool endsWith(const AppRun& app, const QString& question, const QString& text) {
    const QStringList texts = app.texts();
    return texts.contains(question) && texts.lastIndexOf(text) >= texts.lastIndexOf(question);
}

void askSupport(AppRun& app, int round) {
    const QString question = "Question " + QString::number(round);
    app.click(app.t().nav.home());
    app.click(app.t().support.title());
    app.runUntilShown(app.t().support.chat.attachFile());
    // The welcome comes after a moment, until it has once been confirmed.
    app.clock.advance(1s);
    settle();
    if (app.shows(app.t().support.welcome.gotIt()))
        app.click(app.t().support.welcome.gotIt());
    announce("ask " + QString::number(round));
    app.fill(app.t().support.chat.inputPlaceholder(), question);
    app.press(Qt::Key_Return);
    app.runUntil([&] { return endsWith(app, question, answer); });
    // The answer reaches the file a moment after the window.
    app.runUntil([&] { return storesAnswerTo(question); });
    flushStores();
    announce("answered " + QString::number(round));
    app.click(app.host().words().back);
}

/// What a child lives through, again and again, until it is killed. `round` counts the questions to support, and
/// `kill` numbers the child.
struct Scenario {
    const char* name;
    void (*live)(AppRun& app, int kill, int round);
};

const Scenario scenarios[] = {
    {"settings and chat",
     [](AppRun& app, int, int round) {
         beRosa(app);
         toggleBlockAds(app);
         switchLanguage(app);
         askSupport(app, round);
     }},
    {"signing out and in",
     [](AppRun& app, int, int) {
         beRosa(app);
         signOut(app);
     }},
    {"a new account deleted",
     [](AppRun& app, int kill, int round) {
         if (!signedInAs(app).isEmpty())
             signOut(app);
         register_(app, QString("newcomer%1-%2@example.test").arg(kill).arg(round));
         deleteAccount(app);
     }},
};

const Scenario& scenarioOf(int kill) {
    return scenarios[std::size_t(kill) % std::size(scenarios)];
}

[[noreturn]] void liveUntilKilled(const QJsonObject& job) {
    useHome(job["home"].toString());
    AppRun app(sandbox::ServiceAccess::fromJson(job["access"].toObject()));
    app.reachHome();
    app.runUntil([&] { return !app.container().read(currentUserProvider).isLoading(); });
    const int kill = job["kill"].toInt();
    for (int round = job["round"].toInt();; ++round)
        scenarioOf(kill).live(app, kill, round);
}

/// What the child has written for certain, and what it may have been writing when it was killed.
struct Written {
    QString blockAds = "on";
    std::optional<QString> newBlockAds;
    QString locale = "en";
    std::optional<QString> newLocale;
    /// Who is signed in, empty for nobody; and who may be while that changes.
    QString account;
    std::optional<QString> newAccount;
    QStringList deleted;
    /// Rounds of the chat whose answer the file held: each added the question and the answer.
    int answered = 0;
    int asked = 0;

    void read(const QByteArray& output) {
        for (const QByteArray& raw : output.split('\n')) {
            // Windows ends the lines with "\r\n".
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.startsWith("story: "))
                continue;
            std::printf("%s\n", qPrintable(line));
            const QStringList words = line.mid(7).split(' ');
            const QString& what = words.at(0);
            if (what == "signing")
                newAccount = words.at(1) == "in" ? words.at(2) : QString();
            else if (what == "deleting")
                newAccount = QString();
            else if (what == "signed")
                account = words.at(1) == "in" ? words.at(2) : QString();
            else if (what == "deleted") {
                account = QString();
                deleted << words.at(1);
            } else if (what == "ask")
                asked = words.at(1).toInt();
            else if (what == "answered")
                ++answered;
            else if (what == "set")
                (words.at(1) == "locale" ? newLocale : newBlockAds) = words.at(2);
            else if (what == "saved")
                (words.at(1) == "locale" ? locale : blockAds) = words.at(2);
        }
    }
};

QList<qint64> serverMessages(const sandbox::Helpdesk& desk) {
    QList<qint64> ids;
    for (const sandbox::Helpdesk::Conversation& conversation : desk.conversations()) {
        for (const QJsonObject& message : conversation.messages)
            ids << message["id"].toInteger();
    }
    std::ranges::sort(ids);
    return ids;
}

TEST(UserStory, KilledAtRandomMomentsItStartsAgainWithItsDataOldOrNew) {
    if (qEnvironmentVariableIsSet(childVariable))
        liveUntilKilled(QJsonDocument::fromJson(qgetenv(childVariable)).object());

    sandbox::DemoWorld world;
    world.service.backend.accounts.add(
        {.email = email, .password = password, .name = "Rosa", .emailVerification = true});
    world.helpdesk.answerAfter(100ms);
    const quint32 seed = qEnvironmentVariableIsSet("ZZ_SEED") ? qEnvironmentVariable("ZZ_SEED").toUInt()
                                                              : QRandomGenerator::global()->generate();
    std::printf("Killed story: ZZ_SEED=%u gives the children the same lives again\n", seed);
    QRandomGenerator lives(seed);

    Written written;
    QList<qint64> chatBefore;
    for (int kill = 0; kill < kills; ++kill) {
        const int lifeMs = lives.bounded(shortestLifeMs, longestLifeMs);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(lifeMs) + " ms of " +
                     scenarioOf(kill).name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QJsonObject job{
            {"home", homePath()}, {"access", shareWorld(world).toJson()}, {"round", written.asked + 1}, {"kill", kill}};
        environment.insert(childVariable, QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact)));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(platform::executablePath(), {"--gtest_filter=UserStory.KilledAtRandomMoments*"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        // The child's servers live here: the loop must turn while it waits.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifeMs);
        waitUntil([&] {
            output += child.readAllStandardOutput();
            return std::chrono::steady_clock::now() >= killAt || child.state() == QProcess::NotRunning;
        });
        ASSERT_EQ(child.state(), QProcess::Running) << output.toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        output += child.readAllStandardOutput();
        written.read(output);

        // Before the app starts again, which would mend or rewrite what it finds.
        ASSERT_NO_THROW({ const PreferencesStore stored(PreferencesStore::defaultPath()); })
            << "the settings are damaged";
        const QList<qint64> chat = idsOf(storedMessages());
        const QList<qint64> server = serverMessages(world.helpdesk);
        EXPECT_EQ(chat, server.mid(0, chat.size()))
            << "the chat holds what the server never had, or has holes: " << testing::PrintToString(server);
        EXPECT_GE(chat.size(), chatBefore.size()) << "the chat has lost messages";
        EXPECT_GE(chat.size(), 2 * written.answered) << "the chat has lost messages";
        chatBefore = chat;

        AppRun app(world);
        app.reachHome();
        app.runUntil([&] { return !app.container().read(currentUserProvider).isLoading(); });
        const auto user = app.container().read(currentUserProvider);
        ASSERT_FALSE(user.hasError()) << errorText(user.error()).toStdString();
        const QString account = signedInAs(app);
        EXPECT_TRUE(account == written.account || account == written.newAccount)
            << account.toStdString() << " after " << written.account.toStdString();
        if (account.isEmpty()) {
            EXPECT_THAT(entriesWithSessionCookies(app.container().read(settingsProvider).backend), testing::IsEmpty())
                << "signed out, but a session cookie is left";
        } else {
            const auto accepted = await(attempt(app.container().read(appwriteAccountProvider).get()));
            EXPECT_TRUE(accepted && accepted->email == account) << "signed in, but the backend refuses the session";
        }
        for (const QString& gone : written.deleted)
            EXPECT_FALSE(world.service.backend.accounts.findByEmail(gone)) << gone.toStdString() << " is still there";

        const QString blockAds = app.container().read(ConfigOptions::blockAds) ? "on" : "off";
        EXPECT_TRUE(blockAds == written.blockAds || blockAds == written.newBlockAds)
            << blockAds.toStdString() << " after " << written.blockAds.toStdString();
        const QString locale = languageCode(app.container().read(localePreferencesProvider));
        EXPECT_TRUE(locale == written.locale || locale == written.newLocale)
            << locale.toStdString() << " after " << written.locale.toStdString();
        written = {.blockAds = blockAds,
                   .locale = locale,
                   .account = account,
                   .deleted = written.deleted,
                   .answered = written.answered,
                   .asked = written.asked};
    }
}

} // namespace
} // namespace zz::test
