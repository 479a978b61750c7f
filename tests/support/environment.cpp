#include "support/environment.h"

#include "base/error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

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

#ifdef Q_OS_WIN

namespace {

using namespace std::chrono_literals;

/// The host's name for a Windows path under Wine, or nothing elsewhere.
std::optional<QString> wineHostPath(const QString& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (convert == nullptr)
        return std::nullopt;
    // Wine names only what exists, or may be created in a folder that exists.
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(QFileInfo(existing).path())) {
        rest.prepend('/' + QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    char* host = convert(QDir::toNativeSeparators(existing).toStdWString().c_str());
    if (host == nullptr)
        throw Error("Wine has no host name for " + path);
    const QString result = QString::fromUtf8(host) + rest;
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

} // namespace

void plantLink(const QString& link, const QString& target) {
    // Wine would delete what an old link leads to, so the host replaces it.
    if (const std::optional<QString> hostLink = wineHostPath(link)) {
        // Wine does not wait for a program of the host, so it leaves a mark once the link is there.
        const QString mark = link + ".planted";
        QProcess::execute("Z:/bin/sh", {"-c", R"(ln -sfn "$0" "$1" && touch "$2")", *wineHostPath(target), *hostLink,
                                        *wineHostPath(mark)});
        for (QDeadlineTimer deadline(10s); !QFile::exists(mark); QThread::msleep(10)) {
            if (deadline.hasExpired())
                throw Error("cannot make a link at " + link);
        }
        QFile::remove(mark);
        return;
    }
    QFile::remove(link);
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!CreateSymbolicLinkW(from.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        throw Error("cannot make a link at " + link);
}

void plantHardLink(const QString& link, const QString& target) {
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!CreateHardLinkW(from.c_str(), to.c_str(), nullptr))
        throw Error(QString("cannot make a hard link at %1: error %2").arg(link).arg(GetLastError()));
}

#else

void plantLink(const QString& link, const QString& target) {
    QFile::remove(link);
    if (!QFile::link(target, link))
        throw Error("cannot make a link at " + link);
}

void plantHardLink(const QString& link, const QString& target) {
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0)
        throw Error(QString("cannot make a hard link at %1: error %2").arg(link).arg(errno));
}

#endif

} // namespace zz::test
