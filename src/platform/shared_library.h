/// Loading a native library at run time. A library stays loaded until the process ends.
#pragma once

#include "platform/system_exception.h"

#include <cstddef>

namespace zz::platform {

class SharedLibrary {
public:
    /// ".dll" or ".so".
    static QString suffix();

    /// Throws unless `path` is absolute and names a library. On Windows its dependencies are looked for in its own
    /// folder, the program's and the system's, never in the current folder or along PATH.
    explicit SharedLibrary(const QString& path);

    /// Throws when there is no such export. May be called from any thread.
    void* resolve(const char* name) const;

private:
    void* handle_ = nullptr;
};

/// Memory that is handed over to a library, from the allocator that all modules share: `CoTaskMemAlloc`, or `malloc`
/// on Linux. Throws when there is none.
[[nodiscard]] void* allocateForLibrary(std::size_t size);

} // namespace zz::platform
