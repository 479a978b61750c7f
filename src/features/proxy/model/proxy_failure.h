/// The ways in which listing, selecting or testing proxies and looking up the public address fail.
#pragma once

#include "core/localization/translations.h"
#include "core/model/failure.h"

namespace zz {

struct ProxyUnexpectedFailure : UnexpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const { return "ProxyFailure.unexpected(error: " + errorText(error) + ')'; }
};

struct ServiceNotRunning : ExpectedFailure {
    PresentableError present(const Translations& t) const { return {t.failure.singbox.serviceNotRunning()}; }
    QString toString() const { return "ProxyFailure.serviceNotRunning()"; }
};

struct UnknownIp : ExpectedFailure {
    PresentableError present(const Translations& t) const { return {t.general.unknown()}; }
    QString toString() const { return "ProxyFailure.unknownIp()"; }
};

/// Keeps its cause for the log, but does not show it.
struct UnableToRetrieveIp : ExpectedMeasuredFailure {
    ErrorPtr error;

    PresentableError present(const Translations& t) const { return {t.failure.unexpected()}; }
    QString toString() const { return "ProxyFailure.unableToRetrieveIp(error: " + errorText(error) + ')'; }
    bool operator==(const UnableToRetrieveIp&) const = default;
};

struct ProxyFailure : FailureUnion<ProxyUnexpectedFailure, ServiceNotRunning, UnknownIp, UnableToRetrieveIp> {
    using FailureUnion::FailureUnion;

    static ProxyFailure unexpected(ErrorPtr error) { return ProxyUnexpectedFailure{{std::move(error)}}; }
    static ProxyFailure serviceNotRunning() { return ServiceNotRunning{}; }
    static ProxyFailure unknownIp() { return UnknownIp{}; }
    static ProxyFailure unableToRetrieveIp(ErrorPtr error) { return UnableToRetrieveIp{{}, std::move(error)}; }
};

} // namespace zz
