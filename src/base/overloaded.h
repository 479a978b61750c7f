/// Several lambdas as one visitor for `std::visit`.
#pragma once

namespace zz {

template <class... Cases> struct Overloaded : Cases... {
    using Cases::operator()...;
};

} // namespace zz
