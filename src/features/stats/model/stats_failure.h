/// The failure of following the traffic statistics.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct StatsUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const { return "StatsFailure.unexpected(error: " + errorText(error) + ')'; }
};

struct StatsFailure : FailureUnion<StatsUnexpectedFailure> {
    using FailureUnion::FailureUnion;

    static StatsFailure unexpected(ErrorPtr error) { return StatsUnexpectedFailure{{std::move(error)}}; }
};

} // namespace zz
