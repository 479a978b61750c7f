/// Turns any error into the texts that the user sees.
#pragma once

#include "core/model/failure.h"

namespace zz {

class HttpException;

struct ErrorPresenter {
    /// An unexpected failure is shown as the error it wraps, however deep.
    static PresentableError errorToPair(const Translations& t, const ErrorPtr& error);
    static PresentableError errorToPair(const Translations& t, const Failure& failure);

    /// The headline alone.
    static QString presentShortError(const Translations& t, const ErrorPtr& error);
    static QString presentShortError(const Translations& t, const Failure& failure);
};

struct HttpExceptionPresenter {
    static PresentableError present(const Translations& t, const HttpException& error);
};

} // namespace zz
