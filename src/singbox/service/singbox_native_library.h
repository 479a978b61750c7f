/// The ten functions of the core library, with texts in place of C strings.
#pragma once

#include "platform/shared_library.h"

#include <cstdint>

namespace zz {

struct PortMessagingApi;

/// Every call blocks, gives the core's result as it is, and throws for a missing export or a result that is no text.
/// The core takes one call at a time: go through `CoreCaller`.
class SingboxNativeLibrary {
public:
    /// Opens the library at the first call that succeeds, and keeps it until the process ends.
    static const SingboxNativeLibrary& at(const QString& path);

    void setupOnce(const PortMessagingApi& api) const;
    QString setup(const QString& baseDir, const QString& workingDir, const QString& tempDir, std::int64_t statusPort,
                  bool debug) const;
    QString changeConfigOptions(const QByteArray& json) const;
    QString generateConfig(const QString& path) const;
    QString start(const QString& path, bool disableMemoryLimit) const;
    QString stop() const;
    QString startCommandClient(int client, std::int64_t port) const;
    QString stopCommandClient(int client) const;
    QString selectOutbound(const QString& groupTag, const QString& outboundTag) const;
    QString urlTest(const QString& groupTag) const;

private:
    explicit SingboxNativeLibrary(const QString& path) : library_(path) {}

    template <class... Parameters> QString call(const char* entry, std::type_identity_t<Parameters>... arguments) const;

    platform::SharedLibrary library_;
};

} // namespace zz
