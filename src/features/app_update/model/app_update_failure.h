/// The failure of an update check.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct AppUpdateUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    /// No stack trace is kept.
    QString toString() const {
        return "AppUpdateFailure.unexpected(error: " + (error ? errorText(error) : "null") + ", stackTrace: null)";
    }
};

struct AppUpdateFailure : FailureUnion<AppUpdateUnexpectedFailure> {
    using FailureUnion::FailureUnion;

    static AppUpdateFailure unexpected(ErrorPtr error) { return AppUpdateUnexpectedFailure{{std::move(error)}}; }
};

} // namespace zz
