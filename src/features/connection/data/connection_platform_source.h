/// What a connect needs to know of the operating system.
#pragma once

#include "async/task.h"
#include "core/logger/logger.h"

namespace zz {

class ConnectionPlatformSource {
public:
    virtual ~ConnectionPlatformSource() = default;

    /// Whether the process runs elevated.
    virtual Task<bool> checkPrivilege() = 0;
};

class ConnectionPlatformSourceImpl final : public ConnectionPlatformSource, InfraLogger {
public:
    /// True also when the question cannot be put: the core then finds out for itself.
    Task<bool> checkPrivilege() override;
};

} // namespace zz
