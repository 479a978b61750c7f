/// The failure of asking the native runner about the platform's settings.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct SettingsUnexpectedFailure : UnexpectedFailure {
    std::optional<QString> stackTrace = std::nullopt;

    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const;
    /// Errors compare by their class and text.
    bool operator==(const SettingsUnexpectedFailure& other) const;
};

struct SettingsFailure : FailureUnion<SettingsUnexpectedFailure> {
    using FailureUnion::FailureUnion;

    static SettingsFailure unexpected(ErrorPtr error, std::optional<QString> stackTrace = std::nullopt) {
        return SettingsUnexpectedFailure{{std::move(error)}, std::move(stackTrace)};
    }
};

} // namespace zz
