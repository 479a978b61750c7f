/// Whatever the release document holds, it gives a whole release or an error; the installer it names is a plain file
/// of ours of a known kind; only a web address is ever opened; and a newer build is never offered more than an older
/// one.

#include "base/encoding.h"
#include "base/error.h"
#include "features/app_update/data/update_files.h"
#include "features/app_update/model/app_update_state.h"
#include "fuzz/require.h"

#include <algorithm>
#include <limits>

namespace {

using namespace zz;

using zz::fuzz::require;

/// 0 current, 1 offered, 2 forced; an ignored release is offered.
int strength(const AppUpdateState& outcome, const RemoteVersionEntity& release) {
    if (outcome.kind == AppUpdateState::Kind::notAvailable)
        return 0;
    require(outcome.versionInfo.has_value());
    RemoteVersionEntity unforced = *outcome.versionInfo;
    unforced.forceUpdate = release.forceUpdate;
    require(unforced == release);
    return outcome.kind == AppUpdateState::Kind::available && outcome.versionInfo->forceUpdate ? 2 : 1;
}

qint64 beside(qint64 value, int step) {
    constexpr auto lowest = std::numeric_limits<qint64>::min();
    constexpr auto highest = std::numeric_limits<qint64>::max();
    if ((step > 0 && value == highest) || (step < 0 && value == lowest))
        return value;
    return value + step;
}

void checkComparison(const RemoteVersionEntity& release, std::vector<qint64> builds) {
    for (const qint64 code : {release.latestVersionCode, release.minSupportedVersionCode}) {
        for (const int step : {-1, 0, 1})
            builds.push_back(beside(code, step));
    }
    std::ranges::sort(builds);
    for (const std::optional<QString>& ignored : {std::optional<QString>(), std::optional(release.latestVersionName)}) {
        int previous = 2;
        for (const qint64 build : builds) {
            const int now = strength(compareRelease(release, build, [&] { return ignored; }), release);
            require(now <= previous);
            // Below the minimum nothing, an ignored name included, lets the build run on.
            require(now == 2 || build >= release.minSupportedVersionCode);
            previous = now;
        }
    }
}

/// The kinds of installer that the release may name; any other address gives ".exe".
const QStringList installerExtensions{".apk", ".exe", ".msi", ".dmg", ".pkg", ".appimage"};

QString installerPrefix(const RemoteVersionEntity& release) {
    return "zizuvidezez-update-" + QString::number(release.latestVersionCode);
}

void checkInstaller(const RemoteVersionEntity& release) {
    const QString name = installerFileName(release);
    const QString prefix = installerPrefix(release);
    require(name.startsWith(prefix) && installerExtensions.contains(name.sliced(prefix.size()).toLower()));
    if (const std::optional<QUrl> address = release.webAddress())
        require(address->scheme() == "https" && !address->host().isEmpty());
}

/// Addresses built from the release's own fields: only an https address with a host may be opened, and the installer
/// keeps the extension of the address's last path segment when it is a known one, as written.
void checkAddresses(RemoteVersionEntity release) {
    const QString host = "updates.zizuvidezez.test";
    QString stem;
    for (const QChar letter : release.latestVersionName) {
        if (letter.unicode() < 128 && letter.isLetterOrNumber())
            stem += letter;
    }
    stem = "setup-" + stem;
    QString extension = installerExtensions[qsizetype(quint64(release.latestVersionCode) % 6)];
    if (release.forceUpdate)
        extension = extension.toUpper();

    const auto installer = [&](const QString& address) {
        release.updateUrl = address;
        return installerFileName(release).sliced(installerPrefix(release).size());
    };
    const auto opened = [&](const QString& address) {
        release.updateUrl = address;
        return release.webAddress();
    };
    for (const QString scheme : {"https", "HTTPS"}) {
        const QString address = scheme + "://" + host + "/download/" + stem + extension;
        const std::optional<QUrl> web = opened(address);
        require(web && web->host() == host);
        require(installer(address) == extension);
    }
    require(installer("https://" + host + "/download/" + stem + extension + ".txt") == ".exe");
    require(installer("https://" + host + "/download/?file=" + stem + extension) == ".exe");
    require(installer("https://" + host + "/download/" + extension) == ".exe");
    for (const QString& elsewhere :
         {"http://" + host + "/" + stem + extension, "file://" + host + "/" + stem + extension,
          "ftp://" + host + "/" + stem + extension, "https:///" + stem, "//" + host + "/" + stem + extension,
          "javascript:" + stem, "C:\\Temp\\" + stem + extension})
        require(!opened(elsewhere));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'768'478'400);
    const QString text = decodeUtf8Lossy(QByteArrayView(data, qsizetype(size)));

    // The running build's number, as the check reads it, prints and reads again the same.
    std::vector<qint64> builds{std::numeric_limits<qint64>::min(), 0, std::numeric_limits<qint64>::max()};
    if (const std::optional<qint64> build = parseInteger(text)) {
        require(parseInteger(QString::number(*build)) == build);
        builds.push_back(*build);
    }

    const std::optional<Json> document = parseJson(text.toUtf8());
    if (!document)
        return 0;
    RemoteVersionEntity release;
    try {
        release = RemoteVersionEntity::fromJson(*document, now);
    } catch (const Error&) {
        return 0;
    }
    require(release.publishedAt.isValid());
    (void)release.toString();
    checkInstaller(release);
    checkAddresses(release);
    checkComparison(release, builds);
    return 0;
}
