/// How a measured program tells the benchmark what has happened.
#pragma once

#include <chrono>
#include <cstdio>

namespace zz::bench {

/// The same in every process of the machine.
inline double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void announce(const char* milestone, double value = nowMs()) {
    std::printf("@%s %f\n", milestone, value);
    std::fflush(stdout);
}

} // namespace zz::bench
