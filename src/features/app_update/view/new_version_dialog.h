/// Offers a release, shows its download and installs it.
#pragma once

#include "core/logger/logger.h"
#include "core/widget/dialog.h"
#include "features/app_update/model/remote_version_entity.h"

namespace zz {

class NewVersionDialog final : public ui::Dialog<>, PresLogger {
public:
    NewVersionDialog(QString currentVersion, RemoteVersionEntity release)
        : currentVersion_(std::move(currentVersion)), release_(std::move(release)) {}

    /// Ends when the dialog has closed and its release is the deferred one; at once if one is open already.
    static Task<> show(ui::Context context, RemoteVersionEntity release);

    void init() override;
    ui::Node build() override;
    ui::Dismissal dismissal() const override;

private:
    enum class UpdateStatus { idle, installing };

    ui::AlertDialog frame(const QString& phase, ui::Nodes content) const;
    ui::Node installing() const;
    ui::Node downloading(std::optional<double> progress);
    ui::Node offer(bool isDownloaded);
    ui::Node laterButton();

    Task<> install();
    bool isClosing() const;
    void cancelDownload();
    void reportFailure() const;

    QString currentVersion_;
    RemoteVersionEntity release_;
    ui::State<UpdateStatus> status_{this};
};

} // namespace zz
