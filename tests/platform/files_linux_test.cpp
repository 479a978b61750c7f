#include "platform/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zz::platform {
namespace {

using namespace std::chrono_literals;

TEST(Files, AnOwnerOnlyWriteIsPrivateAndFollowsNoPlantedLink) {
    const QString path = test::homePath("secret");
    const QString elsewhere = test::homePath("elsewhere");
    test::writeFile(path, "readable by all");
    ASSERT_TRUE(QFile::link(elsewhere, temporaryNameOf(path)));
    writeFileAtomically(path, "secret", FileAccess::ownerOnly);

    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(), perms::owner_read | perms::owner_write);
    EXPECT_FALSE(QFile::exists(elsewhere));
}

/// Opens both ends of a fifo for a moment when an open still waits on it after a while, so that the open goes on and
/// the test fails rather than hangs.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo)
        : thread_([this, name = QFile::encodeName(fifo)] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, 3s, [this] { return done_; }))
                  return;
              const int bothEnds = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
              std::this_thread::sleep_for(500ms); // for a write to end, and then a read to see the end
              ::close(bothEnds);
          }) {}
    ~FifoWatchdog() {
        {
            const std::scoped_lock lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    Q_DISABLE_COPY_MOVE(FifoWatchdog)

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

TEST(Files, NoOpenWaitsOnAFifoItFailsAtOnce) {
    const QString path = test::homePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"truncate", [&] { OutputFile(path, OutputFile::Mode::truncate).write("ours"); }},
        {"append", [&] { OutputFile(path, OutputFile::Mode::append).write("ours"); }},
        {"read", [&] { readFile(path); }},
        {"open for reading",
         [&] {
             QFile file(path);
             openForReading(file);
         }},
    };
    // Without a reader an open for writing would wait, and with one it would write into the pipe.
    for (const bool otherEndOpen : {false, true}) {
        const int reader = otherEndOpen ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
        for (const auto& [what, open] : opens) {
            SCOPED_TRACE(QString("%1, other end open %2").arg(what).arg(otherEndOpen).toStdString());
            const FifoWatchdog watchdog(path);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_THROW(open(), FileSystemException);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        }
        if (reader >= 0)
            ::close(reader);
    }
    EXPECT_FALSE(QFileInfo(path).isFile());
}

} // namespace
} // namespace zz::platform
