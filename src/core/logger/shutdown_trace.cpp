#include "core/logger/shutdown_trace.h"

#include "base/encoding.h"
#include "core/logger/log_printers.h"
#include "platform/files.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>

namespace zz {
namespace {

using platform::OutputFile;

constexpr qint64 largestKeptSize = 65'536;

constexpr std::array<QStringView, 3> normalEndMarkers{
    u"quit: завершаем процесс",
    u"quit: шаги выполнены",
    u"bootstrap: окно закрыто до старта интерфейса",
};

struct Trace {
    std::optional<QString> file;
    std::optional<QString> previousLastLine;
    QElapsedTimer elapsed;
} trace;

std::optional<QString> readLastLine(const QString& file) {
    // A link planted in its place would show what it leads to, a file the user may not read, in this file and the log.
    if (platform::isLink(file))
        return std::nullopt;
    try {
        // Lossy: one line torn by a power cut must not silence every later verdict.
        QString text = decodeUtf8Lossy(platform::readFile(file).value_or(QByteArray()));
        const QStringList lines = text.replace('\r', '\n').split('\n');
        const auto last =
            std::find_if(lines.rbegin(), lines.rend(), [](const QString& line) { return !line.trimmed().isEmpty(); });
        return last == lines.rend() ? std::nullopt : std::optional(*last);
    } catch (const platform::FileSystemException&) {
        return std::nullopt;
    }
}

} // namespace

void ShutdownTrace::init(const QString& supportFolder) {
    const QString file = supportFolder + '/' + fileName;
    trace = {};
    trace.previousLastLine = readLastLine(file);
    try {
        if (QFileInfo(file).size() > largestKeptSize)
            OutputFile(file, OutputFile::Mode::truncate).flushToDisk();
    } catch (const platform::FileSystemException&) {
        return;
    }
    trace.file = file;
    if (previousRunCrashed())
        write("! прошлая сессия оборвалась на: " + *trace.previousLastLine);
    write("--- запуск приложения ---");
}

void ShutdownTrace::start() {
    trace.elapsed.start();
    write("quit: начало");
}

void ShutdownTrace::write(const QString& event) {
    if (!trace.file)
        return;
    const QString mark = trace.elapsed.isValid() ? QString("+%1ms").arg(trace.elapsed.elapsed()) : QString("-");
    const QString line = timeOfDay(std::chrono::system_clock::now()) + " [" + mark + "] " + event + '\n';
    try {
        OutputFile file(*trace.file, OutputFile::Mode::append);
        file.write(line.toUtf8());
        file.flushToDisk();
    } catch (const platform::FileSystemException&) {
        // A lost line must not get in the way of quitting.
    }
}

bool ShutdownTrace::previousRunCrashed() {
    return trace.previousLastLine && std::ranges::none_of(normalEndMarkers, [](QStringView end) {
               return trace.previousLastLine->contains(end);
           });
}

std::optional<QString> ShutdownTrace::previousLastLine() {
    return trace.previousLastLine;
}

} // namespace zz
