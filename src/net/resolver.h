/// The system's resolver.
#pragma once

#include "async/task.h"

#include <QStringList>

namespace zz::net {

/// The host's addresses of any family, in the order received. Empty at any failure.
Task<QStringList> lookUpHost(QString host);

/// While it lives, `resolve` answers for the system's resolver in the whole process, in every connection too, and no
/// name is looked up for real. For the sandbox and the tests.
class [[nodiscard]] SystemResolverOverride {
public:
    using Resolve = std::function<QStringList(const QString& host)>;

    explicit SystemResolverOverride(Resolve resolve);
    SystemResolverOverride(const SystemResolverOverride&) = delete;
    ~SystemResolverOverride();

    /// None without an override. An address stands for itself.
    static std::optional<QStringList> answerFor(const QString& host);

private:
    Resolve previous_;
};

} // namespace zz::net
