#include "support/environment.h"

#include "base/error.h"

#include <QDir>

namespace zz::test {

namespace {

const std::pair<const char*, const char*> homeFolders[] = {
    {"HOME", ""},
    {"APPDATA", "AppData/Roaming"},
    {"LOCALAPPDATA", "AppData/Local"},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
    {"TMP", "tmp"},
    {"TEMP", "tmp"},
};

} // namespace

TemporaryHome::TemporaryHome() {
    for (const auto& [variable, folder] : homeFolders)
        saved_[variable] = qgetenv(variable);
    useHome(root_.path());
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [variable, value] : saved_)
        value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
}

void useHome(const QString& root) {
    for (const auto& [variable, folder] : homeFolders) {
        const QString path = QDir::cleanPath(root + u'/' + folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QDir::toNativeSeparators(path).toLocal8Bit());
    }
}

QString homePath(const QString& relative) {
    return QDir::cleanPath(qEnvironmentVariable("HOME") + u'/' + relative);
}

QString sourcePath(const QString& relative) {
    return QStringLiteral(ZZ_SOURCE_DIR "/") + relative;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw Error("cannot write " + path);
}

} // namespace zz::test
