/// The ways in which putting the core's options together fails.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct ConfigOptionUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const { return "ConfigOptionFailure.unexpected(error: " + errorText(error) + ')'; }
};

struct MissingWarpConfigFailure : ExpectedFailure {
    PresentableError present(const Translations& t) const { return {t.config.missingWarpConfig()}; }
    QString toString() const { return "ConfigOptionFailure.missingWarp()"; }
};

struct ConfigOptionFailure : FailureUnion<ConfigOptionUnexpectedFailure, MissingWarpConfigFailure> {
    using FailureUnion::FailureUnion;

    static ConfigOptionFailure unexpected(ErrorPtr error) { return ConfigOptionUnexpectedFailure{{std::move(error)}}; }
    static ConfigOptionFailure missingWarp() { return MissingWarpConfigFailure{}; }
};

} // namespace zz
