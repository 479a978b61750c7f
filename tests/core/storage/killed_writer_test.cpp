#include "platform/process.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

constexpr auto folderVariable = "ZZ_KILLED_WRITER_FOLDER";
constexpr int kills = 4;
constexpr int changesBeforeKill = 15;

const QString padding(2000, 'x');

[[noreturn]] void writeUntilKilled(const QString& folder) {
    PreferencesStore preferences(folder + "/preferences");
    SecureStorage secrets(folder + "/secrets");
    for (qint64 round = 0;; ++round) {
        const QString value = QString::number(round) + padding;
        const auto written = preferences.setString("value", value);
        await(attempt(secrets.write("value", value)));
        await(written);
    }
}

/// Loads both files as a new run would. What it sees at any moment is what a kill at that moment leaves.
QString loadBoth(const QString& folder) {
    const auto secret = await(SecureStorage(folder + "/secrets").read("value"));
    const auto preference = PreferencesStore(folder + "/preferences").getString("value");
    if (!secret || !secret->endsWith(padding) || !preference || !preference->endsWith(padding))
        throw Error("a store has lost its value");
    return *preference;
}

TEST(KilledWriter, LeavesBothStoresOldOrNew) {
    if (qEnvironmentVariableIsSet(folderVariable))
        writeUntilKilled(qEnvironmentVariable(folderVariable));

    const QString folder = homePath("stores");
    await(PreferencesStore(folder + "/preferences").setString("value", padding));
    await(SecureStorage(folder + "/secrets").write("value", padding));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(folderVariable, folder);
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.start(platform::executablePath(), {"--gtest_filter=KilledWriter.*"});
        QString seen = loadBoth(folder);
        for (int changes = 0; changes < changesBeforeKill;) {
            settle();
            ASSERT_NE(writer.state(), QProcess::NotRunning) << writer.readAll().constData();
            const QString now = loadBoth(folder);
            changes += std::exchange(seen, now) != now;
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        loadBoth(folder);
    }
}

} // namespace
} // namespace zz::test
