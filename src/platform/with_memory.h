/// Scratch memory for the out-parameters of native calls.
#pragma once

#include <type_traits>
#include <utility>

namespace zz::platform {

/// Lends `action` a pointer to a zero-filled `T`, valid until the action returns or throws.
template <class T, class Action>
    requires std::is_trivial_v<T>
decltype(auto) withMemory(Action&& action) {
    T block{};
    return std::forward<Action>(action)(&block);
}

} // namespace zz::platform
