/// Knowing whether an object still exists after a `co_await` or in a late callback.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <variant>

namespace zz {

/// Gives a class that is no QObject the same protection: its member coroutines end when it is destroyed (see
/// task.h), and a `Guard` can watch it.
class Guarded {
public:
    Guarded() = default;
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

private:
    friend class Guard;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

/// True while the watched object lives. One that watches nothing is always true.
class Guard {
public:
    Guard() = default;
    Guard(const QObject* object) : watched_(QPointer<const QObject>(object)) {}
    Guard(const Guarded* object) : watched_(std::weak_ptr<char>(object->life_)) {}

    explicit operator bool() const {
        if (const auto* object = std::get_if<QPointer<const QObject>>(&watched_))
            return !object->isNull();
        const auto* life = std::get_if<std::weak_ptr<char>>(&watched_);
        return !life || !life->expired();
    }

private:
    std::variant<std::monostate, QPointer<const QObject>, std::weak_ptr<char>> watched_;
};

/// Runs an action at the end of the scope, unless its owner is gone by then:
/// `const OnExit done(this, [this] { busy_ = false; });`. In a coroutine use this, never `qScopeGuard`.
template <class F> class [[nodiscard]] OnExit {
public:
    OnExit(Guard owner, F action) : owner_(std::move(owner)), action_(std::move(action)) {}
    OnExit(const OnExit&) = delete;
    ~OnExit() {
        if (owner_)
            action_();
    }

private:
    Guard owner_;
    F action_;
};

} // namespace zz
