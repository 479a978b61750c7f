#include "singbox/service/core_caller.h"

#include "async/background.h"
#include "async/serial_queue.h"

namespace zz {
namespace {

SerialQueue& coreQueue() {
    static SerialQueue queue;
    return queue;
}

} // namespace

Logger coreLogger() {
    return Logger("FFISingboxService");
}

Task<QString> CoreCaller::onWorker(Call call) const {
    return coreQueue().add([locate = locateLibrary_, call = std::move(call)] {
        return runInBackground([path = locate(), call] { return call(SingboxNativeLibrary::at(path)); });
    });
}

Task<QString> CoreCaller::onUiThread(Call call) const {
    return coreQueue().add([locate = locateLibrary_, call = std::move(call)] {
        return completed(call(SingboxNativeLibrary::at(locate())));
    });
}

} // namespace zz
