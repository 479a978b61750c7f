/// The failure of preparing, following or clearing the logs.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct LogUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const { return "LogFailure.unexpected(error: " + errorText(error) + ')'; }
};

struct LogFailure : FailureUnion<LogUnexpectedFailure> {
    using FailureUnion::FailureUnion;

    static LogFailure unexpected(ErrorPtr error) { return LogUnexpectedFailure{{std::move(error)}}; }
};

} // namespace zz
