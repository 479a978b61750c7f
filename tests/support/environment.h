/// Where a test may read and write.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace zz::test {

/// Points HOME, APPDATA, the XDG folders and the temp folder into a new folder for as long as it lives.
/// The test programs make one for each test.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();

private:
    QTemporaryDir root_;
    std::map<QByteArray, QByteArray> saved_;
};

/// Points the same variables at the folders of `root`, which may be the home of another process's test. The
/// `TemporaryHome` that lives restores them.
void useHome(const QString& root);

/// A path in the running test's home.
QString homePath(const QString& relative = {});

/// A path in the source tree.
QString sourcePath(const QString& relative);

/// Empty for a file that cannot be read.
QByteArray readFile(const QString& path);

/// Makes the missing folders.
void writeFile(const QString& path, const QByteArray& content);

/// Makes `link` a symbolic link to `target`, which need not exist. Under Wine it is a link of the host, which Wine
/// follows without showing it as one.
void plantLink(const QString& link, const QString& target);

/// Gives the existing file `target` the second name `link`.
void plantHardLink(const QString& link, const QString& target);

} // namespace zz::test
