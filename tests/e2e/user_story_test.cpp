/// A user's life with the program, told through its window alone: every step is a click or a key, and every wait is
/// for something that the window or the world outside it shows.

#include "core/directories/app_directories.h"
#include "core/localization/translations.h"
#include "core/storage/auth_folder.h"
#include "features/auth/notifier/current_user.h"
#include "features/connection/model/core_config_files.h"
#include "platform/known_folders.h"
#include "support/app/app_run.h"
#include "support/environment.h"
#include "support/printers.h"
#include "support/ui/widget_tree.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using testing::IsEmpty;

const QString japan = "104: Japan, Tokyo";
const QString email = "rosa@example.test";
const QString password = "Rosa's own 77 passphrase";

/// The credential of a share link in the catalogue: what comes before its "@".
QString credentialOf(const sandbox::DemoWorld& world, const QString& serverId) {
    const QString link = world.service.backend.database.get("public_servers", serverId, {})["url"].toString();
    return link.section("://", 1).section('@', 0, 0);
}

/// Every "private_key" member of the core's document.
QStringList privateKeysOf(const QString& config) {
    QStringList keys;
    const std::function<void(const QJsonValue&)> visit = [&](const QJsonValue& value) {
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                visit(item);
        }
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto member = object.begin(); member != object.end(); ++member) {
                if (member.key() == "private_key")
                    keys << member.value().toString();
                visit(member.value());
            }
        }
    };
    visit(QJsonDocument::fromJson(config.toUtf8()).object());
    return keys;
}

/// What Windows encrypts for the user alone, Linux keeps readable behind a header (platform/data_protection.h). There
/// such a file stands for a protected one.
bool isProtected([[maybe_unused]] const QByteArray& content) {
#ifdef _WIN32
    return false;
#else
    return content.startsWith("NOT ENCRYPTED ");
#endif
}

/// "file: secret" for each file under the app's folders, the home, APPDATA and the temporary folder that holds one of
/// `secrets` readably, as it is or as a URL carries it. The core's own documents are allowed to.
QStringList filesHolding(const QStringList& secrets) {
    const QStringList roots{homePath(), applicationSupportFolder(), authFolder(), qEnvironmentVariable("APPDATA"),
                            platform::temporaryFolder()};
    QSet<QString> seen;
    QStringList found;
    for (const QString& root : roots) {
        QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            if (seen.contains(file.canonicalFilePath()) || CoreConfigFiles::isConfigName(file.fileName()))
                continue;
            seen.insert(file.canonicalFilePath());
            const QByteArray content = readFile(file.filePath());
            if (isProtected(content))
                continue;
            for (const QString& secret : secrets) {
                for (const QByteArray& form : {secret.toUtf8(), QUrl::toPercentEncoding(secret)}) {
                    if (content.contains(form)) {
                        found << file.filePath() + ": " + secret;
                        break;
                    }
                }
            }
        }
    }
    return found;
}

TEST(UserStory, FromTheFirstStartToClearingAllData) {
    sandbox::DemoWorld world;
    sandbox::Accounts& accounts = world.service.backend.accounts;
    sandbox::Helpdesk& desk = world.helpdesk;
    const Translations english;
    QStringList secrets{password, credentialOf(world, "101"), credentialOf(world, "105"), credentialOf(world, "106")};

    // The first start: the intro, then an account of one's own.
    {
        AppRun app(world, {.showIntro = true});
        const Translations& t = app.t();
        app.passGate();
        EXPECT_EQ(app.location(), "/intro");
        app.click(t.intro.start());
        app.runUntilShown(japan);

        app.click(t.nav.login());
        app.click(t.auth.login.register_());
        app.fill(t.auth.register_.name(), "Rosa");
        app.fill(t.auth.register_.email(), email);
        app.fill(t.auth.register_.password(), password);
        app.fill(t.auth.register_.repeatPassword(), password);
        app.click("#submit");
        app.runUntilShown(t.auth.register_.successMsg() + '\n' + t.auth.register_.checkInboxMsg());
        app.clock.advance(2s);
        app.runUntil([&] { return app.location() == "/profile"; });
        app.runUntilShown("Rosa");
    }
    const QString rosa = accounts.findByEmail(email)->id;

    // A restart: still signed in, and on to a tunnel, the news and the support chat.
    {
        AppRun app(world, {.showIntro = true});
        const Translations& t = app.t();
        app.reachHome();
        EXPECT_FALSE(app.shows(t.nav.login()));
        app.click(t.nav.account());
        app.runUntilShown("Rosa");
        EXPECT_EQ(app.location(), "/profile");

        app.click(t.nav.home());
        app.click(japan);
        app.connect();
        EXPECT_EQ(nameOf(app.find("#server")), japan);
        const QStringList keys = privateKeysOf(QString::fromStdString(app.core()->startedConfig()));
        ASSERT_THAT(keys, testing::Not(IsEmpty()));
        secrets << keys;

        app.clock.advance(90s); // the delay after the start before the news are fetched
        app.runUntil([&] { return !app.find(t.nav.notices()).accessibleDescription().isEmpty(); });
        app.click(t.nav.notices());
        app.runUntilShown("Maintenance in Frankfurt tonight");
        app.runUntil([&] { return app.find(t.nav.notices()).accessibleDescription().isEmpty(); });

        app.click(t.nav.home());
        app.click(t.support.title());
        app.runUntilShown(t.support.welcome.gotIt());
        app.click(t.support.welcome.gotIt());
        app.runUntilShown(t.support.chat.attachFile());
        app.fill(t.support.chat.inputPlaceholder(), "Japan is slow tonight");
        app.press(Qt::Key_Return);
        app.runUntil(
            [&] { return desk.transcript() == QStringList{"Japan is slow tonight"} && !desk.subscribers().isEmpty(); });
        desk.reply("We are looking into Tokyo");
        app.runUntilShown("We are looking into Tokyo");
        EXPECT_EQ(desk.transcript(), QStringList({"Japan is slow tonight", "We are looking into Tokyo"}));
        app.click(app.host().words().back);

        // The settings: one that the running tunnel must take up, then the language.
        app.click(t.nav.settings());
        app.click(t.config.blockAds());
        app.runUntil([&] {
            return app.core().callsOf("start").size() == 2 && app.messages().contains(t.connection.reconnectMsg());
        });
        app.runUntil([&] { return app.core()->isRunning(); });
        app.click(t.settings.general.locale());
        app.click(localeName(AppLocale::de));
        const Translations german(AppLocale::de);
        app.runUntilShown(german.settings.pageTitle());
        EXPECT_FALSE(app.shows(english.settings.pageTitle()));

        app.click(german.logs.pageTitle());
        EXPECT_EQ(app.location(), "/logs");
        app.runUntil([&] { return !app.texts().filter("core started").isEmpty(); });

        // The link of the confirmation mail, which the system hands to a second start of the program.
        accounts.find(rosa)->emailVerification = true;
        app.secondStart("zizuvidezez://auth/verified");
        app.runUntil([&] { return app.location() == "/profile"; });
        app.runUntil(
            [&] { return app.container().read(currentUserProvider).valueOr(std::nullopt)->emailVerification; });

        app.click(german.nav.home());
        app.click("#connect");
        app.runUntilShown(german.connection.tapToConnect());
        EXPECT_FALSE(app.core()->isRunning());

        for (const sandbox::Session& session : accounts.sessionsOf(rosa))
            secrets << session.secret;
        EXPECT_THAT(filesHolding(secrets), IsEmpty()) << "before clearing all data";

        app.click(german.nav.settings());
        app.click(german.settings.clearAll.title());
        app.click(german.settings.clearAll.confirm());
        app.runUntil([&] { return app.system().relaunches == 1 && app.system().exitCode == 0; });
    }
    EXPECT_FALSE(QFileInfo::exists(authFolder()));
    EXPECT_THAT(filesHolding(secrets), IsEmpty()) << "after clearing all data";

    // The program that the clearing started again is a new installation.
    AppRun fresh(world, {.showIntro = true});
    fresh.passGate();
    EXPECT_EQ(fresh.location(), "/intro");
    fresh.click(english.intro.start());
    fresh.runUntilShown(english.nav.login());
    EXPECT_FALSE(fresh.shows(english.nav.account()));
}

} // namespace
} // namespace zz::test
