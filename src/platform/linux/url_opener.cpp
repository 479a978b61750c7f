#include "platform/url_opener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zz::platform {
namespace {

QString opener() {
    return QStandardPaths::findExecutable("xdg-open");
}

} // namespace

bool canOpenUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || opener().isEmpty())
        return false;
    return !url.isLocalFile() || QFileInfo::exists(url.toLocalFile());
}

bool openUrl(const QUrl& url) {
    return QProcess::startDetached(opener(), {url.toString(QUrl::FullyEncoded)});
}

} // namespace zz::platform
