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
#include <map>
#include <set>

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr auto childVariable = "ZZ_KILLED_STORY";
constexpr int kills = 15;
/// Of each scenario's kills, the first ones aim at its steps in turn; the others come at random moments.
constexpr int aimedKills = 3;
/// From the child's start, which itself takes a second or two.
constexpr int shortestLifeMs = 300;
constexpr int longestLifeMs = 6000;
/// From the announcement of the step that a kill aims at.
constexpr int shortestAimMs = 2;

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

/// A step that some kill must cut short: the child announces `begins` as it starts and `ends` once all of it is
/// written. Natively, under the sanitizers, it takes about `usualMs`; the parent goes by the length it last saw.
struct Step {
    const char* begins;
    const char* ends;
    int usualMs;
};

/// What a child lives through, again and again, until it is killed. `round` counts the questions to support, and
/// `kill` numbers the child. Random kills seldom land inside a short step, so some of the kills aim at `cutShort`.
struct Scenario {
    const char* name;
    void (*live)(AppRun& app, int kill, int round);
    std::vector<Step> cutShort;
};

const Step asking{"ask", "answered", 200};
const Step signingIn{"signing in", "signed in", 400};
const Step signingOut{"signing out", "signed out", 300};
const Step deleting{"deleting", "deleted", 300};

const Scenario scenarios[] = {
    {"settings and chat",
     [](AppRun& app, int, int round) {
         beRosa(app);
         toggleBlockAds(app);
         switchLanguage(app);
         askSupport(app, round);
     },
     {asking}},
    {"signing out and in",
     [](AppRun& app, int, int) {
         beRosa(app);
         signOut(app);
     },
     {signingOut, signingIn}},
    {"a new account deleted",
     [](AppRun& app, int kill, int round) {
         if (!signedInAs(app).isEmpty())
             signOut(app);
         register_(app, QString("newcomer%1-%2@example.test").arg(kill).arg(round));
         deleteAccount(app);
     },
     {deleting, signingIn}},
};

const Scenario& scenarioOf(int kill) {
    return scenarios[std::size_t(kill) % std::size(scenarios)];
}

[[noreturn]] void liveUntilKilled(const QJsonObject& job) {
    useHome(job["home"].toString());
    AppRun app(sandbox::ServiceAccess::fromJson(job["access"].toObject()));
    const int kill = job["kill"].toInt();
    // A new account's ID is made of the clock's time, which each child's clock starts at the same moment: an account
    // that a killed child left would stop the next one from registering.
    app.clock.advance(std::chrono::milliseconds(kill));
    app.reachHome();
    app.endSessionCheck();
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

    void read(const QStringList& story) {
        for (const QString& line : story) {
            std::printf("story: %s\n", qPrintable(line));
            const QStringList words = line.split(' ');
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

/// An announcement of the child, and when the parent read it.
struct Heard {
    QString line;
    std::chrono::steady_clock::time_point at;
};

/// The child's output, and the announcements in it as they come.
struct Listener {
    QByteArray output;
    QList<Heard> heard;

    void take(const QByteArray& more) {
        const auto now = std::chrono::steady_clock::now();
        output += more;
        qsizetype start = read_;
        for (qsizetype end = 0; (end = output.indexOf('\n', start)) >= 0; start = end + 1) {
            // Windows ends the lines with "\r\n".
            const QString line = QString::fromUtf8(output.mid(start, end - start)).trimmed();
            if (line.startsWith("story: "))
                heard << Heard{line.mid(7), now};
        }
        read_ = start;
    }

    QStringList story() const {
        QStringList lines;
        for (const Heard& one : heard)
            lines << one.line;
        return lines;
    }

private:
    qsizetype read_ = 0;
};

/// `line` announces `what`, followed by its details if any.
bool says(const QString& line, const QString& what) {
    return line == what || line.startsWith(what + ' ');
}

/// When to kill a child inside `step`: `delay` after it announces the step. Where the step ends before that, the next
/// time it is taken is cut halfway through the length it had.
class Aim {
public:
    Aim(const Step& step, std::chrono::milliseconds delay) : step_(step), delay_(delay) {}

    bool due(const QList<Heard>& heard) {
        for (; next_ < heard.size(); ++next_) {
            const Heard& one = heard.at(next_);
            if (says(one.line, step_.begins)) {
                begun_ = one.at;
            } else if (begun_ && says(one.line, step_.ends)) {
                delay_ = std::max(1ms, std::chrono::duration_cast<std::chrono::milliseconds>(one.at - *begun_) / 2);
                begun_.reset();
            }
        }
        return begun_ && std::chrono::steady_clock::now() >= *begun_ + delay_;
    }

private:
    const Step& step_;
    std::chrono::milliseconds delay_;
    qsizetype next_ = 0;
    std::optional<std::chrono::steady_clock::time_point> begun_;
};

/// How long `step` took the last time that the child took all of it.
std::optional<std::chrono::milliseconds> lastLength(const QList<Heard>& heard, const Step& step) {
    std::optional<std::chrono::milliseconds> length;
    std::optional<std::chrono::steady_clock::time_point> begun;
    for (const Heard& one : heard) {
        if (says(one.line, step.begins))
            begun = one.at;
        else if (begun && says(one.line, step.ends))
            length = std::chrono::duration_cast<std::chrono::milliseconds>(one.at - *std::exchange(begun, {}));
    }
    return length;
}

/// The child's last word on `step` was its start: the kill cut the step short.
bool cutShort(const QStringList& story, const Step& step) {
    const auto begun = std::ranges::find_if(story.rbegin(), story.rend(),
                                            [&](const QString& line) { return says(line, step.begins); });
    return begun != story.rend() &&
           std::none_of(story.rbegin(), begun, [&](const QString& line) { return says(line, step.ends); });
}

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

    // A kill that aims at a step can still come just after its end; the scenario's next kill aims at it again.
    std::set<const Step*> cut;
    std::map<const Step*, std::chrono::milliseconds> lengths;
    for (const Scenario& scenario : scenarios) {
        for (const Step& step : scenario.cutShort)
            lengths[&step] = std::chrono::milliseconds(step.usualMs);
    }
    const auto aimOf = [&](int kill) -> const Step* {
        const std::vector<Step>& steps = scenarioOf(kill).cutShort;
        for (const Step& step : steps) {
            if (!cut.contains(&step))
                return &step;
        }
        const int ofScenario = kill / int(std::size(scenarios));
        return ofScenario < aimedKills ? &steps.at(std::size_t(ofScenario) % steps.size()) : nullptr;
    };

    Written written;
    QList<qint64> chatBefore;
    for (int kill = 0; kill < kills; ++kill) {
        const int lifeMs = lives.bounded(shortestLifeMs, longestLifeMs);
        const int aimPermille = lives.bounded(0, 1000);
        const Step* const aimedAt = aimOf(kill);
        std::optional<Aim> aim;
        std::string when = "after " + std::to_string(lifeMs) + " ms";
        if (aimedAt) {
            const int delayMs = shortestAimMs + (int(lengths.at(aimedAt).count()) - shortestAimMs) * aimPermille / 1000;
            aim.emplace(*aimedAt, std::chrono::milliseconds(delayMs));
            when = std::to_string(delayMs) + " ms into \"" + aimedAt->begins + "\"";
        }
        const std::string trace = "kill " + std::to_string(kill) + " " + when + " of " + scenarioOf(kill).name;
        std::printf("Killed story: %s\n", trace.c_str());
        SCOPED_TRACE(trace);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QJsonObject job{
            {"home", homePath()}, {"access", shareWorld(world).toJson()}, {"round", written.asked + 1}, {"kill", kill}};
        environment.insert(childVariable, QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact)));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(platform::executablePath(), {"--gtest_filter=UserStory.KilledAtRandomMoments*"});
        ASSERT_TRUE(child.waitForStarted());
        Listener listener;
        // The child's servers live here: the loop must turn while it waits.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifeMs);
        const bool came = [&] {
            try {
                waitUntil([&] {
                    listener.take(child.readAllStandardOutput());
                    if (child.state() == QProcess::NotRunning)
                        return true;
                    return aim ? aim->due(listener.heard) : std::chrono::steady_clock::now() >= killAt;
                });
                return true;
            } catch (...) {
                return false;
            }
        }();
        ASSERT_TRUE(came) << "the child never reached the moment of its kill: " << listener.output.toStdString();
        ASSERT_EQ(child.state(), QProcess::Running) << listener.output.toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        listener.take(child.readAllStandardOutput());
        const QStringList story = listener.story();
        written.read(story);
        for (const Step& step : scenarioOf(kill).cutShort) {
            if (const auto length = lastLength(listener.heard, step); length && *length > 2 * 1ms * shortestAimMs)
                lengths[&step] = *length;
        }
        if (aimedAt && cutShort(story, *aimedAt))
            cut.insert(aimedAt);
        else if (aimedAt)
            std::printf("Killed story: the kill came after \"%s\", a later one aims again\n", aimedAt->ends);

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
        app.endSessionCheck();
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
    for (const Scenario& scenario : scenarios) {
        for (const Step& step : scenario.cutShort)
            EXPECT_TRUE(cut.contains(&step)) << "no kill cut \"" << step.begins << "\" short in " << scenario.name;
    }
}

} // namespace
} // namespace zz::test
