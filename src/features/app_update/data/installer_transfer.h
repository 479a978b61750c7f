/// One attempt to fetch an installer into its partial file, going on from what that file holds.
#pragma once

#include "async/background.h"
#include "async/serial_queue.h"
#include "core/logger/logger.h"
#include "net/http.h"

namespace zz {

namespace platform {
class OutputFile;
}

/// Runs blocking file work off the UI thread and one piece at a time, so that a clean-up or the last write of a
/// cancelled download cannot cross the download that follows it.
class DiskQueue {
public:
    template <class F, class T = std::invoke_result_t<F>> Task<T> run(F work) {
        return queue_.add(LazyTask<T>([work = std::move(work)] { return runInBackground(work); }));
    }

private:
    SerialQueue queue_;
};

class InstallerTransfer : public Guarded {
public:
    struct Order {
        QUrl url;
        QString partialPath;
        CancelToken cancel;
        /// Gets the fraction, in steps of at least half a percent, if the total size is known.
        std::function<void(double)> onProgress;
    };

    InstallerTransfer(Clock& clock, std::shared_ptr<DiskQueue> disk, Logger logger, Order order)
        : clock_(clock), disk_(std::move(disk)), logger_(std::move(logger)), order_(std::move(order)) {}

    /// Succeeds when the partial file is complete, on the disk and closed. Call it once.
    Task<> run();

    /// Whether another attempt may fare better than one that failed with `error`.
    static bool isRetryable(const ErrorPtr& error);

    /// What the head of an answer to a request from `offset` on says: where in the file its body begins, there or at
    /// the first byte, the file's whole size where the head gives one, and where a partial answer's body ends. Throws
    /// for a status that brings no file, and for a partial answer that does not fit the file there.
    struct Start {
        qint64 offset = 0;
        std::optional<qint64> total;
        /// The byte after a partial answer's last: nothing of its body goes past it.
        std::optional<qint64> end;
        bool operator==(const Start&) const = default;
    };
    static Start startOf(const net::HttpResponse& head, qint64 offset);

private:
    Task<> fetchFrom(qint64 offset);
    Task<> acceptHead(net::HttpResponse head);
    Task<> append(QByteArray piece);

    /// The member as a hook of the HTTP call, which may outlive this object and is then cancelled.
    template <class Arg> std::function<Task<>(Arg)> whileAlive(Task<> (InstallerTransfer::*member)(Arg)) {
        return [this, member, guard = Guard(this)](Arg argument) {
            return guard ? (this->*member)(std::move(argument)) : failed(Cancelled());
        };
    }

    Clock& clock_;
    std::shared_ptr<DiskQueue> disk_;
    Logger logger_;
    Order order_;

    std::shared_ptr<platform::OutputFile> file_;
    qint64 received_ = 0;
    std::optional<qint64> total_;
    std::optional<qint64> end_;
    double published_ = 0;
};

} // namespace zz
