/// Whatever the release document holds, it gives a whole release or an error; the installer it names is a plain file
/// of ours; and a newer build is never offered more than an older one.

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

void checkInstaller(const RemoteVersionEntity& release) {
    const QString name = installerFileName(release);
    require(name.startsWith("zizuvidezez-update-" + QString::number(release.latestVersionCode) + '.'));
    require(!name.contains('/') && !name.contains('\\') && !name.contains(':'));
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
    checkComparison(release, builds);
    return 0;
}
