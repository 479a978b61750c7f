/// A container on loopback settings, a manual clock and fixed chance.
#pragma once

#include "core/settings/settings.h"
#include "core/state/ambient.h"
#include "core/state/container.h"
#include "support/manual_clock.h"

namespace zz::test {

/// A base of its own, so that it outlives the providers that use it.
struct TestAmbient {
    ManualClock clock;
    FixedRandom random;
};

class TestContainer : public TestAmbient, public Container {
public:
    explicit TestContainer(BuildSettings settings = loopbackSettings()) {
        overrideWithValue(settingsProvider, std::move(settings));
        overrideWithValue(clockProvider, &clock);
        overrideWithValue(randomProvider, &random);
        overrideWithValue(secureRandomProvider, &random);
    }
};

} // namespace zz::test
