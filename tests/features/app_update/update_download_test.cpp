#include "features/app_update/data/installer_transfer.h"
#include "features/app_update/data/update_files.h"
#include "update_fixture.h"

#include <limits>

namespace zz {

void PrintTo(const InstallerTransfer::Start& start, std::ostream* out) {
    const auto text = [](std::optional<qint64> value) { return value ? std::to_string(*value) : std::string("none"); };
    *out << "{offset " << start.offset << ", total " << text(start.total) << ", end " << text(start.end) << "}";
}

namespace test {
namespace {

using testing::ElementsAre;
using Download = Task<std::optional<QString>>;
using sandbox::ReleaseServer;

struct UpdateDownload : testing::Test, UpdateWorld {
    Download start(qint64 code = 131) { return downloader().ensureDownloaded(release(code)); }

    void waitForRetry(int attempt, int seconds) {
        waitUntil(
            [&] { return log.contains(QString("attempt %1 failed, retrying in %2s").arg(attempt).arg(seconds)); });
    }
    void passRetryWait(int attempt, int seconds) {
        waitForRetry(attempt, seconds);
        EXPECT_EQ(app.clock.nextTimer(), std::chrono::seconds(seconds));
        app.clock.advance(std::chrono::seconds(seconds));
    }

    void expectComplete(const Download& download) {
        EXPECT_EQ(await(download), QDir::toNativeSeparators(installer));
        EXPECT_TRUE(readFile(installer) == files.file);
        EXPECT_THAT(tempEntries(), ElementsAre("zizuvidezez-update-131.exe"));
        EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadReady{131}));
    }
    void expectFailed(const Download& download) {
        EXPECT_EQ(await(download), std::nullopt);
        EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadFailed{131}));
        EXPECT_FALSE(QFile::exists(installer));
    }
};

TEST(InstallerFileName, TakesOnlyAKnownExtensionFromTheAddress) {
    const std::pair<QString, QString> cases[] = {
        {"https://a.test/setup.MSI?v=1.exe#x.apk", ".MSI"},
        {"https://a.test/setup.zip", ".exe"},
        {"https://a.test/v1.msi/setup", ".exe"},
        {"https://a.test/.msi", ".exe"},
        {"https://a.test/setup.x%2F..%2Fy", ".exe"},
        {"http://[broken/app.AppImage", ".AppImage"},
    };
    for (const auto& [url, extension] : cases)
        EXPECT_EQ(installerFileName({.latestVersionCode = 7, .updateUrl = url}), "zizuvidezez-update-7" + extension);
}

TEST(InstallerHead, TakesAPartialAnswerOnlyWhereItsRangeItsSizeAndItsLengthAgree) {
    using Start = InstallerTransfer::Start;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const struct {
        int status;
        net::Headers headers;
        std::variant<Start, QString> outcome;
    } rows[] = {
        {200, {{"Content-Length", "3"}}, Start{0, 3, std::nullopt}},
        {200, {}, Start{0, std::nullopt, std::nullopt}},
        {206, {{"Content-Range", "bytes 1000-1999/2000"}, {"Content-Length", "1000"}}, Start{1000, 2000, 2000}},
        // Chunked, or ended by the close: the range alone says where the body ends.
        {206, {{"Content-Range", "bytes 1000-1999/2000"}}, Start{1000, 2000, 2000}},
        {206, {{"Content-Range", "bytes 1000-1999/5000"}}, Start{1000, 5000, 2000}},
        {206, {{"Content-Range", "bytes 1000-1999/*"}, {"Content-Length", "1000"}}, Start{1000, 2000, 2000}},
        {206, {{"Content-Range", "bytes 1000-1999/*"}}, Start{1000, 2000, 2000}},
        {206, {{"Content-Range", "bytes 1000-1999/1500"}, {"Content-Length", "50000"}}, "does not add up"},
        {206, {{"Content-Range", "bytes 1000-1999/1500"}, {"Content-Length", "1000"}}, "does not add up"},
        {206, {{"Content-Range", "bytes 1000-1999/1999"}}, "does not add up"},
        {206, {{"Content-Range", "bytes 1000-1999/2000"}, {"Content-Length", "50000"}}, "does not add up"},
        {206, {{"Content-Range", "bytes 1000-1999/2000"}, {"Content-Length", "999"}}, "does not add up"},
        {206, {{"Content-Range", "bytes 1000-1999/*"}, {"Content-Length", "0"}}, "does not add up"},
        // The largest count is as far as a body can end.
        {206, {{"Content-Range", "bytes 1000-9223372036854775806/*"}}, Start{1000, largest, largest}},
        {206, {{"Content-Range", "bytes 1000-9223372036854775807/*"}}, "does not add up"},
        {206,
         {{"Content-Range", "bytes 1000-9223372036854775807/*"}, {"Content-Length", "9223372036854774808"}},
         "does not add up"},
        {206, {{"Content-Range", "bytes 999-1999/2000"}}, "does not start at byte 1000"},
        {206, {{"Content-Range", "bytes 1000-999/2000"}}, "does not start at byte 1000"},
        {206, {}, "does not start at byte 1000"},
        {416, {{"Content-Range", "bytes */1000"}}, "status 416"},
    };
    for (const auto& [status, headers, outcome] : rows) {
        const net::HttpResponse head{.status = status, .headers = headers};
        SCOPED_TRACE((headers.value("content-range").value_or("") + " " + headers.value("content-length").value_or(""))
                         .toStdString());
        if (const auto* const start = std::get_if<Start>(&outcome)) {
            EXPECT_EQ(InstallerTransfer::startOf(head, 1000), *start);
            continue;
        }
        try {
            InstallerTransfer::startOf(head, 1000);
            ADD_FAILURE() << "taken";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(std::get<QString>(outcome))) << error.message().toStdString();
        }
    }
}

TEST_F(UpdateDownload, CutAtAnyByteItResumesToAnIdenticalFile) {
    files.file.truncate(64);
    for (qsizetype cut = 0; cut < files.file.size(); ++cut) {
        SCOPED_TRACE(cut);
        QFile::remove(installer);
        files.clearRequests();
        log.clear();
        files.quirks = {{.cutAfter = cut}};
        const Download download = start();
        passRetryWait(1, 2);
        expectComplete(download);
        EXPECT_THAT(files.ranges(), ElementsAre("", cut == 0 ? QString() : QString("bytes=%1-").arg(cut)));
        EXPECT_TRUE(log.contains(QString("Incomplete download: %1 of 64 bytes").arg(cut)));
    }
}

TEST_F(UpdateDownload, ResumesAnEarlierRunsFileAndCountsItInTheProgress) {
    writeFile(partial, files.file.left(1000));
    writeFile(inTemp("zizuvidezez-update-130.exe"), "older");
    files.quirks = {{.cutAfter = 4000, .stall = true}};
    const Download download = start();
    waitForProgress(0.5);

    await(downloader().cleanupDownloads());
    app.clock.advance(30s);
    passRetryWait(1, 2);
    expectComplete(download);
    EXPECT_THAT(files.ranges(), ElementsAre("bytes=1000-", "bytes=5000-"));
    EXPECT_EQ(files.requests().first().header("accept-encoding"), "identity");

    expectComplete(start());
    EXPECT_EQ(files.requests().size(), 2);
}

TEST_F(UpdateDownload, StartsOverWhenTheRangeIsIgnoredOrRefused) {
    writeFile(partial, "junk");
    files.quirks = {{.ignoreRange = true}};
    expectComplete(start());

    QFile::rename(installer, partial);
    expectComplete(start());
    EXPECT_THAT(files.ranges(), ElementsAre("bytes=4-", "bytes=10000-", ""));
}

TEST_F(UpdateDownload, APartialFileThatALinkLeadsElsewhereIsFetchedWholeAndTheOtherFileKept) {
    const QString elsewhere = homePath("elsewhere.exe");
    for (const auto plant : {plantLink, plantHardLink}) {
        files.clearRequests();
        writeFile(elsewhere, files.file.left(1000));
        plant(partial, elsewhere);
        expectComplete(start());
        EXPECT_THAT(files.ranges(), ElementsAre(""));
        EXPECT_EQ(readFile(elsewhere), files.file.left(1000));
        QFile::remove(installer);
    }
}

TEST_F(UpdateDownload, APartialAnswerThatDoesNotAddUpStartsOver) {
    const std::pair<ReleaseServer::Quirk, QString> rows[] = {
        {{.servedFrom = 500}, "does not start at byte 1000"},
        {{.servedFrom = 2000}, "does not start at byte 1000"},
        {{.hideRange = true}, "does not start at byte 1000"},
        // Its end past its size, and a length that is neither.
        {{.range = "bytes 1000-1999/1500", .length = 50000}, "does not add up"},
        {{.range = "bytes 1000-1999/10000"}, "of 9000 bytes does not add up"},
        {{.range = "bytes 1000-9999/9999"}, "does not add up"},
        {{.hideLength = true, .range = "bytes 1000-9999/5000"}, "does not add up"},
    };
    for (const auto& [quirk, why] : rows) {
        SCOPED_TRACE(why.toStdString());
        files.clearRequests();
        log.clear();
        writeFile(partial, files.file.left(1000));
        files.quirks = {quirk};
        expectComplete(start());
        EXPECT_THAT(files.ranges(), ElementsAre("bytes=1000-", ""));
        EXPECT_TRUE(log.contains("Server sent another range, restarting download"));
        EXPECT_TRUE(log.contains(why));
        QFile::remove(installer);
    }
}

TEST_F(UpdateDownload, APartialAnswerIsKeptWithinItsRangeAndResumedWhereItStopped) {
    const struct {
        ReleaseServer::Quirk quirk;
        qint64 stop;
        QString why;
    } rows[] = {
        // Chunks that run on past the range's end.
        {{.hideLength = true, .range = "bytes 1000-1999/10000"}, 2000, "Malformed response"},
        // Chunks that end early, of a range whose size is and is not known.
        {{.hideLength = true, .servedUntil = 5000}, 5000, "Incomplete download: 5000 of 10000 bytes"},
        {{.hideLength = true, .range = "bytes 1000-9999/*", .servedUntil = 5000},
         5000,
         "Incomplete download: 5000 of 10000 bytes"},
        // A range that ends before the file does, as it says.
        {{.range = "bytes 1000-3999/10000", .servedUntil = 4000}, 4000, "Incomplete download: 4000 of 10000 bytes"},
    };
    for (const auto& [quirk, stop, why] : rows) {
        SCOPED_TRACE(why.toStdString());
        QFile::remove(installer);
        files.clearRequests();
        log.clear();
        writeFile(partial, files.file.left(1000));
        files.quirks = {quirk};
        const Download download = start();
        waitForRetry(1, 2);
        EXPECT_EQ(QFileInfo(partial).size(), stop);
        app.clock.advance(2s);
        expectComplete(download);
        EXPECT_THAT(files.ranges(), ElementsAre("bytes=1000-", QString("bytes=%1-").arg(stop)));
        EXPECT_TRUE(log.contains(why));
    }
}

TEST_F(UpdateDownload, PublishesProgressInStepsAndOnlyForAKnownSize) {
    QList<double> fractions;
    const Subscription listening = app.listen(updateDownloaderProvider, [&](const UpdateDownloadState& state) {
        if (const auto running = downloadStateFor<UpdateDownloadInProgress>(state, 131); running && running->progress)
            fractions << *running->progress;
    });
    files.quirks = {{.hideLength = true}, {.cutAfter = 49, .stall = true}};
    expectComplete(start());
    EXPECT_THAT(fractions, testing::IsEmpty());

    QFile::remove(installer);
    const Download download = start();
    waitUntil([&] { return QFileInfo(partial).size() == 49; });
    settleBackground();
    EXPECT_THAT(fractions, testing::IsEmpty());
    files.sendRest();
    expectComplete(download);
    EXPECT_THAT(fractions, testing::Contains(1.0));
}

TEST_F(UpdateDownload, TriesFourTimesAndNeverWritesAnErrorPage) {
    writeFile(partial, files.file.left(10));
    files.quirks = {{.status = 503}, {.status = 429}, {.status = 500}, {.status = 503}};
    const Download download = start();
    passRetryWait(1, 2);
    passRetryWait(2, 5);
    passRetryWait(3, 10);
    expectFailed(download);
    EXPECT_EQ(files.requests().size(), 4);
    expectComplete(start());
}

TEST_F(UpdateDownload, DoesNotRetryWhatWillNotPass) {
    for (const int status : {404, 416, 204}) {
        files.quirks = {{.status = status}};
        expectFailed(start());
    }
    EXPECT_EQ(files.requests().size(), 3);

    const sandbox::CertificateAuthority stranger;
    const sandbox::ReleaseServer untrusted({.authority = &stranger});
    // Anyone on the way could serve another program over plain http.
    sandbox::ReleaseServer plain;
    plain.file = files.file;
    writeFile(homePath("local.exe"), "local");
    for (const QString& address :
         {untrusted.url("/a.exe"), plain.url("/a.exe"), QUrl::fromLocalFile(homePath("local.exe")).toString(),
          QString("http:///a.exe"), QString()}) {
        expectFailed(downloader().ensureDownloaded({.latestVersionCode = 131, .updateUrl = address}));
    }
    EXPECT_THAT(plain.requests(), testing::IsEmpty());

    writeFile(partial + "/in the way", "x");
    expectFailed(start());
}

TEST_F(UpdateDownload, FollowsARedirectToAnotherHost) {
    sandbox::HttpServer front({.address = "127.0.0.2", .authority = &app.service.publicAuthority});
    front.route("GET", "/latest", sandbox::Reply::redirect(url()));
    writeFile(partial, files.file.left(10));
    expectComplete(downloader().ensureDownloaded({.latestVersionCode = 131, .updateUrl = front.url("/latest")}));
    EXPECT_THAT(files.ranges(), ElementsAre("bytes=10-"));
}

TEST_F(UpdateDownload, CancelledDuringAWaitItMakesNoFurtherAttempt) {
    files.quirks = {{.cutAfter = 6000}};
    const Download download = start();
    waitForRetry(1, 2);
    downloader().cancel();
    app.clock.advance(2s);
    EXPECT_EQ(await(download), std::nullopt);
    EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadIdle{}));
    EXPECT_EQ(files.requests().size(), 1);
    EXPECT_EQ(QFileInfo(partial).size(), 6000);
}

TEST_F(UpdateDownload, AReplacedDownloadLeavesTheStateAndTheTokenToItsSuccessor) {
    files.quirks = {{.status = 503}, {.cutAfter = 5000, .stall = true}};
    const Download older = start(130);
    waitForRetry(1, 2);
    const Download newer = start();
    waitForProgress(0.5);

    app.clock.advance(2s);
    EXPECT_EQ(await(older), std::nullopt);
    EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadInProgress{131, 0.5}));
    EXPECT_EQ(start(), newer);
    downloader().cancel();
    EXPECT_EQ(await(newer), std::nullopt);
    EXPECT_EQ(downloadState(), UpdateDownloadState(UpdateDownloadIdle{}));
}

} // namespace
} // namespace test
} // namespace zz
