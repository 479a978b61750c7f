/// The facts of this build and of the system it runs on.
#pragma once

#include "core/model/environment.h"

namespace zz {

struct AppInfoEntity {
    QString name;
    QString version;
    QString buildNumber;
    Release release = Release::general;
    QString operatingSystem;
    QString operatingSystemVersion;
    Environment environment = Environment::prod;

    /// The version as the user sees it; it names the environment unless that is `prod`.
    QString presentVersion() const;
    /// Three lines for the user to pass on to support.
    QString format() const;
    QString userAgent() const;
    /// For logs.
    QString toString() const;

    bool operator==(const AppInfoEntity&) const = default;
};

size_t qHash(const AppInfoEntity& info, size_t seed = 0);

} // namespace zz
