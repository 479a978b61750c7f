/// The C interface of the stand-in core: the ten functions of docs/core-interface.md, and the tests' way in.

#include "sandbox/core/stand_in_core.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define CORE_EXPORT extern "C" __declspec(dllexport)
#else
#define CORE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using zz::sandbox::StandInCore;

namespace {

StandInCore& core() {
    return StandInCore::instance();
}

char* resultBlock(const StandInCore::Reply& reply) {
    if (!reply)
        return nullptr;
    const std::size_t size = reply->size() + 1;
    // Nobody frees it, as with the real core.
    return static_cast<char*>(std::memcpy(std::malloc(size), reply->c_str(), size));
}

} // namespace

CORE_EXPORT void setupOnce(void* api) {
    core().setupOnce(*static_cast<const zz::sandbox::HostApi*>(api));
}

#ifndef WITHOUT_SETUP_EXPORT
CORE_EXPORT char* setup(char* baseDir, char* workingDir, char* tempDir, long long statusPort, unsigned char debug) {
    return resultBlock(core().setup(baseDir, workingDir, tempDir, statusPort, debug));
}
#endif

CORE_EXPORT char* changeConfigOptions(char* json) {
    return resultBlock(core().changeConfigOptions(json));
}

CORE_EXPORT char* generateConfig(char* path) {
    return resultBlock(core().generateConfig(path));
}

CORE_EXPORT char* start(char* path, unsigned char disableMemoryLimit) {
    return resultBlock(core().start(path, disableMemoryLimit));
}

CORE_EXPORT char* stop() {
    return resultBlock(core().stop());
}

CORE_EXPORT char* startCommandClient(int client, long long port) {
    return resultBlock(core().startCommandClient(client, port));
}

CORE_EXPORT char* stopCommandClient(int client) {
    return resultBlock(core().stopCommandClient(client));
}

CORE_EXPORT char* selectOutbound(char* groupTag, char* outboundTag) {
    return resultBlock(core().selectOutbound(groupTag, outboundTag));
}

CORE_EXPORT char* urlTest(char* groupTag) {
    return resultBlock(core().urlTest(groupTag));
}

CORE_EXPORT zz::sandbox::CoreControl* sandboxCoreControl() {
    return &core();
}
