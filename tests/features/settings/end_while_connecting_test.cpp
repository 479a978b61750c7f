#include "connect_under_way.h"
#include "features/app_update/notifier/update_installation.h"
#include "features/settings/data/clear_all_data.h"
#include "features/window/window_notifier.h"
#include "platform/known_folders.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gmock/gmock.h>

namespace zz::test {
namespace {

/// The ways, other than the wipe, in which the app ends by itself.
enum class Ending { quit, reset, update };

struct End {
    const char* name;
    Ending ending;
    Phase phase;
};

/// The user presses connect, and the app is to end before the connect has come to "Connected", or after.
class Ends : protected ConnectUnderWay {
protected:
    Task<> end(Ending ending) {
        switch (ending) {
        case Ending::quit:
            return run.notifier(windowNotifierProvider).quit();
        case Ending::reset:
            return resetAllSettingsAndRestart(run);
        case Ending::update:
            return installUpdate(run, installer(), Logger::app());
        }
        throw std::logic_error("no such ending");
    }

    /// A downloaded installer that the system trusts, and which succeeds.
    QString installer() {
        run.overrideWithValue(signatureCheckProvider, [](const platform::HeldFile&) { return QString(); });
        const QString built =
            QStandardPaths::findExecutable("sandbox_installer", {QCoreApplication::applicationDirPath()});
        EXPECT_TRUE(QFile::copy(built, installerPath)) << built.toStdString();
        return installerPath;
    }

    const QString installerPath = platform::temporaryFolder() + "/zizuvidezez-update-131.exe";
};

class EndWhileConnecting : public testing::TestWithParam<End>, protected Ends {};

TEST_P(EndWhileConnecting, TheCoreIsStoppedAndNoConnectStarts) {
    holdTheConnect(GetParam().phase);
    const Task<> ended = end(GetParam().ending);
    if (GetParam().phase != Phase::enrolling) {
        // The core's start, or its stop, under way. The update closes the connection once its installer has ended
        // and the installer's file is gone, behind the start too.
        core.waitUntilHolding();
        if (GetParam().ending == Ending::update) {
            waitUntil([&] { return log.contains("Installation complete") && !QFileInfo::exists(installerPath); });
            settle();
        }
        EXPECT_EQ(system.exitCode, std::nullopt) << "the process ended in the middle of the core's start or stop";
        core->release();
    }
    await(ended);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_FALSE(core->isRunning()) << "the process ended with the core running";

    // What is held ends in the process's last moments.
    releaseAll();
    waitUntil(quiet);
    if (pressed)
        await(*pressed);
    EXPECT_FALSE(core->isRunning()) << "the connect went on to start the core";
}

INSTANTIATE_TEST_SUITE_P(, EndWhileConnecting,
                         testing::Values(End{"quitWhileEnrolling", Ending::quit, Phase::enrolling},
                                         End{"quitWhileTheCoreStarts", Ending::quit, Phase::starting},
                                         End{"quitWhenConnected", Ending::quit, Phase::connected},
                                         End{"resetWhileEnrolling", Ending::reset, Phase::enrolling},
                                         End{"resetWhileTheCoreStarts", Ending::reset, Phase::starting},
                                         End{"resetWhenConnected", Ending::reset, Phase::connected},
                                         End{"updateWhileEnrolling", Ending::update, Phase::enrolling},
                                         End{"updateWhileTheCoreStarts", Ending::update, Phase::starting},
                                         End{"updateWhenConnected", Ending::update, Phase::connected}),
                         [](const auto& info) { return std::string(info.param.name); });

class EndWithoutAConnect : public testing::TestWithParam<Ending>, protected Ends {};

TEST_P(EndWithoutAConnect, StopsNothing) {
    await(end(GetParam()));
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_THAT(core.entries(), testing::Not(testing::Contains("stop")));
}

std::string nameOf(const testing::TestParamInfo<Ending>& info) {
    static constexpr std::array names{"quit", "reset", "update"};
    return names.at(std::size_t(info.param));
}

INSTANTIATE_TEST_SUITE_P(, EndWithoutAConnect, testing::Values(Ending::quit, Ending::reset, Ending::update), nameOf);

struct Reset {
    const char* name;
    /// Where a connect is when the reset comes, if one has begun.
    std::optional<Phase> phase;
};

/// A full disk, on which the reset cannot store the emptied settings: the app runs on without a restart.
class FailedReset : public testing::TestWithParam<Reset>, protected Ends {
protected:
    /// Made before the connect: making it waits for the background's work, which a held start of the core never ends.
    const BlockedWrites fullDisk{PreferencesStore::defaultPath()};
};

TEST_P(FailedReset, LeavesTheConnectionUsable) {
    std::vector<std::string> unhandled;
    setUnhandledErrorHandler(
        [&](const QString&, const ErrorPtr& error) { unhandled.push_back(errorText(error).toStdString()); });
    const std::optional<Phase> phase = GetParam().phase;
    bool reset = false;
    const auto resetNow = [&] {
        if (!std::exchange(reset, true))
            detach(resetAllSettingsAndRestart(run), "resetting the settings");
    };
    Subscription resetAsTheProfileIsStored;
    if (phase == Phase::storingTheProfile) {
        // At once, inside the connect, before it has stored the profile.
        resetAsTheProfileIsStored = run.listen(activeCoreProfileProvider, [&](const std::optional<QString>& key) {
            if (key)
                resetNow();
        });
    }
    if (phase)
        holdTheConnect(*phase);
    resetNow();
    if (phase == Phase::configuring) {
        // The close runs out of its time, and the reset has failed and reopened the connection before the start goes
        // on: it is released with the rest, after the press.
        run.clock.advance(6s);
    } else if (phase == Phase::starting || phase == Phase::afterACrash || phase == Phase::connected) {
        // The core's start, or its stop, under way.
        core.waitUntilHolding();
        core->release();
    }
    waitUntil([&] { return !unhandled.empty(); });
    EXPECT_THAT(unhandled, testing::ElementsAre(testing::HasSubstr("could not be written")));
    EXPECT_EQ(system.exitCode, std::nullopt);
    EXPECT_FALSE(core->isRunning()) << "the reset did not stop the core";
    // The broken-off start still holds, and names its profile, until it is released after the press.
    if (phase != Phase::configuring)
        EXPECT_EQ(run.read(activeCoreProfileProvider), std::nullopt) << "a profile is named with no core running";

    // Pressed at once: a connect that the reset broke off, and which still waits for its node, holds nothing up.
    EXPECT_EQ(run.read(connectionPhaseProvider), ConnectionPhase::idle);
    const std::size_t starts = core.callsOf("start").size();
    const Task<> again = press();
    releaseAll();
    waitUntil(quiet);
    await(again);
    if (pressed)
        await(*pressed);
    EXPECT_TRUE(core->isRunning()) << "the connect after the failed reset did not start the core";
    EXPECT_EQ(core.callsOf("start").size(), starts + 1) << "the broken-off connect went on as well";
    EXPECT_EQ(run.read(connectionPhaseProvider), ConnectionPhase::idle);
}

INSTANTIATE_TEST_SUITE_P(, FailedReset,
                         testing::Values(Reset{"withoutAConnect", std::nullopt},
                                         Reset{"whileEnrolling", Phase::enrolling},
                                         Reset{"whileTheProfileIsStored", Phase::storingTheProfile},
                                         Reset{"closeRunsOutWhileConfiguring", Phase::configuring},
                                         Reset{"whileTheCoreStarts", Phase::starting},
                                         Reset{"whileACrashedCoreStops", Phase::afterACrash},
                                         Reset{"whenConnected", Phase::connected}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zz::test
