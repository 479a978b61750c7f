#include "core/utils/dispose_delay.h"

#include "core/state/ambient.h"

namespace zz {

void disposeDelay(const Ref& ref, Duration duration) {
    struct Hold {
        Subscription keepAlive;
        Timer release;
    };
    const auto hold = std::make_shared<Hold>(ref.keepAlive());
    ref.onListenedChange([hold, duration, clock = ref.read(clockProvider)](bool listened) {
        hold->release = listened ? Timer() : clock->after(duration, [hold] { hold->keepAlive.cancel(); });
    });
    ref.onDispose([hold] {
        hold->release.cancel();
        hold->keepAlive.cancel();
    });
}

} // namespace zz
