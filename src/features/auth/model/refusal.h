/// The codes with which the backend refuses a call.
#pragma once

#include "backend_sdk/exception.h"

namespace zz {

namespace refusal {
inline constexpr int none = 0;
inline constexpr int badRequest = 400;
inline constexpr int unauthorized = 401;
inline constexpr int notFound = 404;
inline constexpr int tooManyRequests = 429;
inline constexpr int serverError = 500;
} // namespace refusal

/// `refusal::none` when the error is no answer of the backend.
inline int refusalCode(const ErrorPtr& error) {
    const auto* answer = errorAs<backend::AppwriteException>(error);
    return answer ? answer->code().value_or(refusal::none) : refusal::none;
}

} // namespace zz
