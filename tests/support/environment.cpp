#include "support/environment.h"

#include "base/error.h"

#include <QDir>

namespace zz::test {

TemporaryHome::TemporaryHome() {
    const std::pair<const char*, const char*> folders[] = {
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
    for (const auto& [variable, folder] : folders) {
        const QString path = QDir::cleanPath(root_.filePath(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        saved_[variable] = qgetenv(variable);
        qputenv(variable, QDir::toNativeSeparators(path).toLocal8Bit());
    }
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [variable, value] : saved_)
        value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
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
