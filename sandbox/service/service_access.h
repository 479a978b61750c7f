/// What a client must know to reach a `LocalService`, in this process or in another.
#pragma once

#include "core/settings/build_settings.h"

#include <QJsonObject>
#include <QMap>

#include <memory>

namespace zz::sandbox {

/// Host names and their addresses.
using NameTable = QMap<QString, QStringList>;

struct ServiceAccess {
    /// The loopback settings, with the hosts and ports of the backend and of the stand-ins around it filled in.
    BuildSettings settings;
    /// Stands in for the system's roots.
    QByteArray publicRootPem;
    /// The app's certificate bundle.
    QByteArray ownRootPem;
    /// The app's key file for the gateway.
    QByteArray gatewayKeyText;
    /// What the system's resolver knows. In the service's own process, changes take effect at once.
    std::shared_ptr<const NameTable> systemNames;

    QJsonObject toJson() const;
    static ServiceAccess fromJson(const QJsonObject& json);
};

} // namespace zz::sandbox
