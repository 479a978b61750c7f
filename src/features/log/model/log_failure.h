/// The failure of preparing, following or clearing the logs.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct LogUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    /// No stack trace is kept.
    QString toString() const {
        return "LogFailure.unexpected(error: " + (error ? errorText(error) : "null") + ", stackTrace: null)";
    }
};

struct LogFailure : FailureUnion<LogUnexpectedFailure> {
    using FailureUnion::FailureUnion;

    static LogFailure unexpected(ErrorPtr error) { return LogUnexpectedFailure{{std::move(error)}}; }
};

} // namespace zz
