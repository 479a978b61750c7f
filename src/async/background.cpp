#include "async/background.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zz {
namespace {

using namespace std::chrono_literals;

constexpr auto idleLifetime = 30s;

/// Grows on demand, because its work blocks rather than computes: a stuck call must not hold up a file write.
/// Nobody joins the threads, so such a call cannot hold up the end of the process either.
class WorkerPool {
public:
    void start(Job work, Job then) {
        ++unfinished_;
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(work), std::move(then)});
        if (queue_.size() > idle_)
            std::thread([this] { serve(); }).detach();
        else
            arrived_.notify_one();
    }

    bool isBusy() const { return unfinished_ > 0; }

private:
    struct Item {
        Job work;
        Job then;
    };

    std::optional<Item> next() {
        std::unique_lock lock(mutex_);
        ++idle_;
        const bool found = arrived_.wait_for(lock, idleLifetime, [this] { return !queue_.empty(); });
        --idle_;
        if (!found)
            return std::nullopt;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        return item;
    }

    void serve() {
        while (std::optional<Item> item = next()) {
            std::exchange(item->work, nullptr)();
            post(std::move(item->then));
            --unfinished_;
        }
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Item> queue_;
    std::size_t idle_ = 0;
    std::atomic<int> unfinished_ = 0;
};

WorkerPool& pool() {
    static auto* const instance = std::make_unique<WorkerPool>().release();
    return *instance;
}

} // namespace

void detail::startWorker(Job work, Job then) {
    pool().start(std::move(work), std::move(then));
}

bool hasBackgroundWork() {
    return pool().isBusy();
}

} // namespace zz
