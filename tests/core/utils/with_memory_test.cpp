#include "platform/with_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace zz {
namespace {

// With a block that is too small, the address sanitizer ends this test.
TEST(WithMemory, LendsZeroesAsWideAsTheType) {
    for (int use = 0; use < 2; ++use)
        EXPECT_EQ(platform::withMemory<std::int64_t>([](std::int64_t* block) { return std::exchange(*block, -1); }), 0);
}

} // namespace
} // namespace zz
