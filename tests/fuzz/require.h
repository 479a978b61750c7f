/// How a fuzz target states what must hold: a broken promise ends the run, and libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace zz::fuzz {

inline void require(bool condition, std::source_location where = std::source_location::current()) {
    if (condition)
        return;
    std::fprintf(stderr, "check failed at %s:%u\n", where.file_name(), unsigned(where.line()));
    std::abort();
}

} // namespace zz::fuzz
