/// The handle of something that goes on until it is cancelled: a listener, a stream, a timer.
#pragma once

#include "async/jobs.h"

#include <QObject>

namespace zz {

/// Cancels when it is destroyed or overwritten.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(Job onCancel) : onCancel_(std::move(onCancel)) {}
    Subscription(Subscription&& other) noexcept : onCancel_(std::exchange(other.onCancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        const Subscription replaced(std::exchange(onCancel_, std::exchange(other.onCancel_, nullptr)));
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel() {
        if (Job onCancel = std::exchange(onCancel_, nullptr))
            onCancel();
    }

    /// Hands the subscription to `owner`: it ends when that is destroyed.
    void bindTo(QObject* owner) && {
        QObject::connect(owner, &QObject::destroyed,
                         [held = std::make_shared<Subscription>(std::move(*this))] { held->cancel(); });
    }

    /// True from its making until it is cancelled.
    explicit operator bool() const { return bool(onCancel_); }

private:
    Job onCancel_;
};

} // namespace zz
