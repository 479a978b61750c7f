#include "singbox/service/log_tail.h"

#include "base/encoding.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <bit>

namespace zz {
namespace {

/// Windows may hold back the notice of a change for as long as the writer keeps the file open.
constexpr auto pollInterval = 1s;
/// How much of the end of a long unread stretch is looked at first for the lines that are kept.
constexpr qint64 firstWindow = 64 * 1024;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

/// How many bytes at the end are the beginning of a character whose rest is yet to be written.
qsizetype unfinishedLength(QByteArrayView bytes) {
    constexpr int longestSequence = 4;
    for (qsizetype length = 1; length < longestSequence && length <= bytes.size(); ++length) {
        const int leadingOnes = std::countl_one(static_cast<unsigned char>(bytes[bytes.size() - length]));
        if (leadingOnes != 1)
            return leadingOnes > length && leadingOnes <= longestSequence ? length : 0;
    }
    return 0;
}

QStringView withoutFinalBreak(QStringView text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.endsWith(u'\r') ? text.chopped(1) : text;
}

/// Works from the end, as the first read may bring megabytes of which only the last lines are kept.
QStringList lastLinesOf(QStringView text) {
    QStringList lines;
    while (!text.isEmpty() && lines.size() < LogTail::maxLines) {
        text = withoutFinalBreak(text);
        qsizetype start = text.size();
        while (start > 0 && text[start - 1] != u'\n' && text[start - 1] != u'\r')
            --start;
        lines.prepend(text.sliced(start).toString());
        text.truncate(start);
    }
    return lines;
}

/// Just after the first line break of `bytes`, or -1 without one, and how many line breaks follow that one.
std::pair<qsizetype, qsizetype> lineBreaksOf(QByteArrayView bytes) {
    qsizetype afterFirst = -1;
    qsizetype following = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (afterFirst < 0)
            afterFirst = i + 1;
        else
            ++following;
    }
    return {afterFirst, following};
}

/// Where reading may begin, at or after `offset`, and still find every line that is kept: a first read of a log of
/// megabytes needs only its end.
qint64 startOfKeptLines(QFile& file, qint64 offset) {
    const qint64 size = file.size();
    for (qint64 window = firstWindow; window < size - offset; window *= 4) {
        if (!file.seek(size - window))
            break;
        const auto [afterFirst, following] = lineBreaksOf(file.read(window));
        if (afterFirst >= 0 && following >= LogTail::maxLines)
            return size - window + afterFirst;
    }
    return offset;
}

/// One listener's watch on the file.
class LogFollower : public std::enable_shared_from_this<LogFollower> {
public:
    LogFollower(std::shared_ptr<LogTail> tail, QString path, Observer<QStringList> observer)
        : tail_(std::move(tail)), path_(std::move(path)), observer_(std::move(observer)) {}

    void start(Clock& clock) {
        // Posted, because a listener may cancel, and so destroy the watcher, while it is called.
        const auto lookSoon = [weak = weak_from_this()](Told told) {
            return [weak, told] {
                post([weak, told] {
                    if (const auto self = weak.lock())
                        self->look(told);
                });
            };
        };
        QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, lookSoon(Told::always));
        // The watcher drops a file that is renamed; its folder tells when there is a new one. Other files change the
        // folder too, so it only prompts a look.
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, lookSoon(Told::whenNew));
        poll_ = clock.every(pollInterval, lookSoon(Told::whenNew));
        if (QFile::exists(path_))
            watcher_.addPaths({path_, QFileInfo(path_).absolutePath()});
        readAndTell(Told::always);
    }

    void stop() {
        stopped_ = true;
        poll_.cancel();
    }

private:
    /// A change of the file is always told, even one that brought nothing new; any other look only tells what is new.
    enum class Told { always, whenNew };

    void look(Told told) {
        if (stopped_)
            return;
        if (!QFile::exists(path_)) {
            tail_->restart();
            if (told == Told::always)
                observer_.onValue(QStringList(tail_->lines()));
            return;
        }
        if (watcher_.files().isEmpty())
            watcher_.addPath(path_);
        readAndTell(told);
    }

    void readAndTell(Told told) {
        QStringList lines;
        try {
            lines = tail_->read(path_);
        } catch (...) {
            stop();
            observer_.onError(std::current_exception());
            return observer_.onDone();
        }
        if (std::exchange(told_, tail_->revision()) != tail_->revision() || told == Told::always)
            observer_.onValue(std::move(lines));
    }

    std::shared_ptr<LogTail> tail_;
    QString path_;
    Observer<QStringList> observer_;
    QFileSystemWatcher watcher_;
    Timer poll_;
    quint64 told_ = 0;
    bool stopped_ = false;
};

} // namespace

QStringList LogTail::read(const QString& path) {
    QFile file(path);
    platform::openForReading(file);
    // A file renamed and replaced at once may be longer than the old one: only its identity tells it apart.
    if (const platform::FileIdentity identity = platform::identityOf(file);
        identity != std::exchange(identity_, identity) || file.size() < offset_)
        restart();
    // Nothing has been written since the file began, so what an earlier file left is not shown.
    if (offset_ == 0 && file.size() == 0)
        return {};
    const qint64 lastEnd = offset_;
    if (const qint64 start = startOfKeptLines(file, offset_); start > offset_) {
        lines_.clear();
        offset_ = start;
        endedInCarriageReturn_ = false;
    }
    QByteArray bytes = file.seek(offset_) ? file.readAll() : QByteArray();
    if (file.error() != QFile::NoError)
        throw Error("cannot read '" + path + "': " + file.errorString());
    // Each read ends before a character that is not yet whole, so one that begins inside a character where the last
    // read ended found the file written anew under the same identity: it is read again from its beginning. Where the
    // read begins after a line break instead, such a byte is no text, and so is the file.
    if (offset_ > 0 && offset_ == lastEnd && !bytes.isEmpty() && isContinuation(bytes.front())) {
        restart();
        return read(path);
    }
    bytes.chop(unfinishedLength(bytes));
    if (bytes.isEmpty())
        return lines_;
    const auto text = decodeUtf8(bytes);
    if (!text)
        throw Error("'" + path + "' is not UTF-8");
    offset_ += bytes.size();
    append(*text);
    return lines_;
}

void LogTail::restart() {
    offset_ = 0;
    endedInCarriageReturn_ = false;
}

void LogTail::append(QStringView text) {
    // The two halves of one line break may come in two reads.
    if (std::exchange(endedInCarriageReturn_, text.endsWith(u'\r')) && text.startsWith(u'\n'))
        text = text.sliced(1);
    lines_.append(lastLinesOf(text));
    if (lines_.size() > maxLines)
        lines_.remove(0, lines_.size() - maxLines);
    ++revision_;
}

Stream<QStringList> followLog(std::shared_ptr<LogTail> tail, QString path, Clock& clock) {
    return Stream<QStringList>([tail, path, &clock](Observer<QStringList> observer) {
        const auto follower = std::make_shared<LogFollower>(tail, path, std::move(observer));
        follower->start(clock);
        return Subscription([follower] { follower->stop(); });
    });
}

} // namespace zz
