#pragma once
/// Where the account's pages are in the route table.

namespace zz::accountPaths {

inline constexpr char login[] = "/login";
inline constexpr char registration[] = "/register";
inline constexpr char forgotPassword[] = "/forgot-password";
inline constexpr char profile[] = "/profile";
inline constexpr char emailVerified[] = "/app/auth/verified";

} // namespace zz::accountPaths
