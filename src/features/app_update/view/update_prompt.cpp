#include "features/app_update/view/update_prompt.h"

#include "core/widget/kit.h"
#include "features/app_update/notifier/app_update_notifier.h"
#include "features/app_update/notifier/update_downloader.h"
#include "features/app_update/notifier/update_installation.h"
#include "features/app_update/view/new_version_dialog.h"

namespace zz {
namespace {

using namespace ui;

Icon iconOf(const UpdateDownloadState& download, qint64 versionCode) {
    if (downloadStateFor<UpdateDownloadInProgress>(download, versionCode))
        return Icon::downloading;
    return downloadStateFor<UpdateDownloadReady>(download, versionCode) ? Icon::downloadDone : Icon::systemUpdateAlt;
}

} // namespace

void UpdatePrompt::init() {
    const auto offer = [this](const AppUpdateState& state) {
        if (state.versionInfo)
            detach(NewVersionDialog::show(this, *state.versionInfo), "new version dialog");
    };
    listen(appUpdateNotifierProvider, offer);
    offer(read(appUpdateNotifierProvider));
}

Node DeferredUpdateButton::build() {
    const std::optional<RemoteVersionEntity> release = watch(deferredUpdateProvider);
    if (!release)
        return {};
    return iconButton(iconOf(watch(updateDownloaderProvider), release->latestVersionCode),
                      texts().appUpdate.updateNowBtnTxt(),
                      [this, release] { return NewVersionDialog::show(this, *release); })
        .tone(Tone::primary);
}

} // namespace zz
