#include "singbox/service/singbox_native_library.h"

#include "base/encoding.h"
#include "singbox/service/core_caller.h"

#include <cstring>
#include <map>
#include <mutex>

#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif

namespace zz {
namespace {

/// The blocks that cross to the core and back are never freed, so LeakSanitizer is told to expect that of them.
const char* neverFreed(const char* block) {
#if __has_feature(address_sanitizer)
    if (block)
        __lsan_ignore_object(block);
#endif
    return block;
}

/// The block is never freed: the core may keep the pointer.
char* argumentBlock(const QByteArray& utf8) {
    const std::size_t size = static_cast<std::size_t>(utf8.size()) + 1;
    auto* block = static_cast<char*>(std::memcpy(platform::allocateForLibrary(size), utf8.constData(), size));
    neverFreed(block);
    return block;
}

char* textBlock(const QString& text) {
    return argumentBlock(text.toUtf8());
}

} // namespace

const SingboxNativeLibrary& SingboxNativeLibrary::at(const QString& path) {
    struct Opened {
        std::mutex mutex;
        std::map<QString, SingboxNativeLibrary> libraries;
    };
    // Never destroyed: a call may still be blocking when the process ends.
    static auto* const opened = std::make_unique<Opened>().release();

    const std::lock_guard lock(opened->mutex);
    if (const auto found = opened->libraries.find(path); found != opened->libraries.end())
        return found->second;
    coreLogger().debug("singbox native libs path: \"" + path + '"');
    return opened->libraries.emplace(path, SingboxNativeLibrary(path)).first->second;
}

/// The result block is never freed either: which allocator made it is not known.
template <class... Parameters>
QString SingboxNativeLibrary::call(const char* entry, std::type_identity_t<Parameters>... arguments) const {
    const char* result = neverFreed(reinterpret_cast<char* (*)(Parameters...)>(library_.resolve(entry))(arguments...));
    if (!result)
        throw Error(QString("the core's %1 gave a null result").arg(entry));
    if (auto text = decodeUtf8(result))
        return std::move(*text);
    throw Error(QString("the result of the core's %1 is not UTF-8").arg(entry));
}

void SingboxNativeLibrary::setupOnce(const PortMessagingApi& api) const {
    reinterpret_cast<void (*)(void*)>(library_.resolve("setupOnce"))(const_cast<PortMessagingApi*>(&api));
}

QString SingboxNativeLibrary::setup(const QString& baseDir, const QString& workingDir, const QString& tempDir,
                                    std::int64_t statusPort, bool debug) const {
    return call<char*, char*, char*, long long, unsigned char>("setup", textBlock(baseDir), textBlock(workingDir),
                                                               textBlock(tempDir), statusPort, debug);
}

QString SingboxNativeLibrary::changeConfigOptions(const QByteArray& json) const {
    return call<char*>("changeConfigOptions", argumentBlock(json));
}

QString SingboxNativeLibrary::generateConfig(const QString& path) const {
    return call<char*>("generateConfig", textBlock(path));
}

QString SingboxNativeLibrary::start(const QString& path, bool disableMemoryLimit) const {
    return call<char*, unsigned char>("start", textBlock(path), disableMemoryLimit);
}

QString SingboxNativeLibrary::stop() const {
    return call<>("stop");
}

QString SingboxNativeLibrary::startCommandClient(int client, std::int64_t port) const {
    return call<int, long long>("startCommandClient", client, port);
}

QString SingboxNativeLibrary::stopCommandClient(int client) const {
    return call<int>("stopCommandClient", client);
}

QString SingboxNativeLibrary::selectOutbound(const QString& groupTag, const QString& outboundTag) const {
    return call<char*, char*>("selectOutbound", textBlock(groupTag), textBlock(outboundTag));
}

QString SingboxNativeLibrary::urlTest(const QString& groupTag) const {
    return call<char*>("urlTest", textBlock(groupTag));
}

} // namespace zz
