/// Why a connect, a disconnect or the running core failed.
#pragma once

#include "core/model/failure.h"

namespace zz {

struct UnexpectedConnectionFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const;
    QString toString() const;
    /// Errors compare by their class and text.
    bool operator==(const UnexpectedConnectionFailure& other) const;
};

struct MissingVpnPermission : ExpectedMeasuredFailure {
    std::optional<QString> message;

    PresentableError present(const Translations& t) const;
    QString toString() const;
    bool operator==(const MissingVpnPermission&) const = default;
};

struct MissingNotificationPermission : ExpectedMeasuredFailure {
    std::optional<QString> message;

    PresentableError present(const Translations& t) const;
    QString toString() const;
    bool operator==(const MissingNotificationPermission&) const = default;
};

struct MissingPrivilege : ExpectedMeasuredFailure {
    PresentableError present(const Translations& t) const;
    QString toString() const;
    bool operator==(const MissingPrivilege&) const = default;
};

struct InvalidConfigOption : ExpectedMeasuredFailure {
    std::optional<QString> message;

    PresentableError present(const Translations& t) const;
    QString toString() const;
    bool operator==(const InvalidConfigOption&) const = default;
};

struct InvalidConfig : ExpectedMeasuredFailure {
    std::optional<QString> message;

    PresentableError present(const Translations& t) const;
    QString toString() const;
    bool operator==(const InvalidConfig&) const = default;
};

struct ConnectionFailure
    : FailureUnion<UnexpectedConnectionFailure, MissingVpnPermission, MissingNotificationPermission, MissingPrivilege,
                   InvalidConfigOption, InvalidConfig> {
    using FailureUnion::FailureUnion;
    using Message = std::optional<QString>;

    static ConnectionFailure unexpected(ErrorPtr error = {}) { return UnexpectedConnectionFailure{{std::move(error)}}; }
    /// For an error that the core gave as a text.
    static ConnectionFailure unexpected(const QString& text) {
        return unexpected(std::make_exception_ptr(Error(text)));
    }
    static ConnectionFailure missingVpnPermission(Message message = {}) {
        return MissingVpnPermission{{}, std::move(message)};
    }
    static ConnectionFailure missingNotificationPermission(Message message = {}) {
        return MissingNotificationPermission{{}, std::move(message)};
    }
    static ConnectionFailure missingPrivilege() { return MissingPrivilege{}; }
    static ConnectionFailure invalidConfigOption(Message message = {}) {
        return InvalidConfigOption{{}, std::move(message)};
    }
    static ConnectionFailure invalidConfig(Message message = {}) { return InvalidConfig{{}, std::move(message)}; }
};

} // namespace zz
