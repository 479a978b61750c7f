#include "features/app_update/view/new_version_dialog.h"

#include "core/app_info/app_info.h"
#include "core/utils/uri_utils.h"
#include "core/widget/fade_in.h"
#include "core/widget/kit.h"
#include "features/app_update/notifier/update_downloader.h"
#include "features/app_update/notifier/update_installation.h"

namespace zz {
namespace {

using namespace ui;

constexpr int notesHeight = 140;

const StateProvider<bool> dialogOpenProvider("newVersionDialogOpen", false);

Node versionLine(const QString& name, const QString& version) {
    return row({label(name + ':').muted(), label(version).bold().ltr()}).gap(gap::xs);
}

/// A note begins with its bullet, an emoji as a rule.
Node noteLine(const QString& line) {
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return label(line);
    return row({subheading(line.left(blank)), label(line.mid(blank + 1)).expanded()}).items(Align::start);
}

Node notesBox(const QString& notes) {
    // Only blank lines go: a note is shown as it was written, but for the carriage return of a Windows line end.
    QStringList lines = notes.split('\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return column({scroll(column({each(lines, noteLine)}).padding(gap::m, gap::s)).expanded()})
        .padding(0, gap::xs)
        .raised()
        .height(notesHeight);
}

} // namespace

Task<> NewVersionDialog::show(Context context, RemoteVersionEntity release) {
    const Scope scope = context.host().scope();
    if (scope.read(dialogOpenProvider)) {
        Logger("NewVersionDialog").warning("new version dialog is already open");
        co_return;
    }
    const QString currentVersion = scope.read(appInfoProvider).value().presentVersion();
    const auto closed = showDialog<NewVersionDialog>(context, currentVersion, release);
    scope.set(dialogOpenProvider, true);
    // At the dialog's end, not at this task's: a dialog that went with its window must not keep the next one away.
    closed.whenDone([scope, release](const auto& done) {
        try {
            scope.set(dialogOpenProvider, false);
            if (!done.error())
                scope.set(deferredUpdateProvider, release);
        } catch (const Cancelled&) {
            // The container has gone, and the flag with it.
        }
    });
    co_await closed;
}

void NewVersionDialog::init() {
    listen(updateDownloaderProvider, [this](const UpdateDownloadState& download) {
        if (downloadStateFor<UpdateDownloadFailed>(download, release_.latestVersionCode))
            reportFailure();
    });
}

Node NewVersionDialog::build() {
    const UpdateDownloadState download = watch(updateDownloaderProvider);
    if (*status_ == UpdateStatus::installing)
        return installing();
    if (const auto running = downloadStateFor<UpdateDownloadInProgress>(download, release_.latestVersionCode))
        return downloading(running->progress);
    return offer(downloadStateFor<UpdateDownloadReady>(download, release_.latestVersionCode).has_value());
}

Dismissal NewVersionDialog::dismissal() const {
    return release_.forceUpdate || *status_ != UpdateStatus::idle ? Dismissal::never : Dismissal::escapeOnly;
}

AlertDialog NewVersionDialog::frame(const QString& phase, Nodes content) const {
    return alertDialog(texts().appUpdate.dialogTitle())
        .icon(Icon::systemUpdateAlt, release_.forceUpdate ? Tone::warning : Tone::primary)
        .body({fadeIn(column(std::move(content))).key(phase)});
}

Node NewVersionDialog::installing() const {
    return frame("installing", {label(texts().appUpdate.installing()).muted().centered(), space(gap::xs),
                                ring().align(Align::center)});
}

Node NewVersionDialog::downloading(std::optional<double> progress) {
    const Translations& t = texts();
    const QString percentage = QString::number(progress.value_or(0) * 100, 'f', 0) + '%';
    return frame("downloading", {label(t.appUpdate.downloading()).muted().centered(), progressBar(progress),
                                 when(progress.has_value(), label(percentage).ltr().centered())})
        .actions({textButton(t.appUpdate.cancelBtnTxt(), [this] { cancelDownload(); }).key("cancel"), laterButton()});
}

Node NewVersionDialog::offer(bool isDownloaded) {
    const Translations& t = texts();
    const QString message = release_.forceUpdate ? t.appUpdate.forceUpdateMsg()
                            : isDownloaded       ? t.appUpdate.downloadedMsg()
                                                 : t.appUpdate.updateMsg();
    const QString action = isDownloaded ? t.appUpdate.installBtnTxt() : t.appUpdate.updateNowBtnTxt();
    const QString notes = release_.releaseNotes.value_or(QString());
    return frame("offer", {label(message), space(0), versionLine(t.appUpdate.currentVersionLbl(), currentVersion_),
                           versionLine(t.appUpdate.newVersionLbl(), release_.latestVersionName),
                           when(!notes.isEmpty(),
                                group({space(0), label(t.appUpdate.releaseNotesLbl()).bold(), notesBox(notes)}))})
        .actions({laterButton(), filledButton(action, [this] { return install(); }).key("install")});
}

Node NewVersionDialog::laterButton() {
    return when(!release_.forceUpdate, textButton(texts().appUpdate.laterBtnTxt(), [this] { close(); }).key("later"));
}

/// Closing the dialog ends this, but not the download.
Task<> NewVersionDialog::install() {
    const std::optional<QString> path = co_await notifier(updateDownloaderProvider).ensureDownloaded(release_);
    // Two presses share a download, and both resume here.
    if (!path || isClosing() || *status_ != UpdateStatus::idle)
        co_return;
    status_ = UpdateStatus::installing;
    const auto outcome = co_await attempt(installUpdate(scope(), *path, logger()));
    if (outcome)
        co_return;

    logger().error("Failed elegant Windows update", outcome.error());
    reportFailure();
    if (const std::optional<QUrl> address = release_.webAddress())
        co_await read(uriUtilsProvider).tryLaunch(*address);
    status_ = UpdateStatus::idle;
}

/// A closed dialog lives on for a turn.
bool NewVersionDialog::isClosing() const {
    return result()->has_value() || !isMounted();
}

void NewVersionDialog::cancelDownload() {
    logger().info("Cancel button pressed. Cancelling download...");
    notifier(updateDownloaderProvider).cancel();
}

void NewVersionDialog::reportFailure() const {
    showSnackBar(texts().appUpdate.downloadError(), Tone::error);
}

} // namespace zz
