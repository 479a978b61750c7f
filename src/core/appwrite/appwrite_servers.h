/// The backend's built-in endpoints, by the stage that tries them.
#pragma once

#include "async/clock.h"
#include "async/task.h"
#include "core/settings/build_settings.h"

#include <QList>
#include <QUrl>

namespace zz {

struct AppwriteServerConfig {
    /// "https://", a host or an address, "/v1".
    QString endpoint;
    QString projectId;
    /// Dialled in place of the URL's host, which the certificate must still bear. Empty: the system resolves the host.
    QString address = {};
    /// Requests travel to the gateway in sealed envelopes.
    bool sealed = false;

    bool operator==(const AppwriteServerConfig&) const = default;
};

using AppwriteServers = QList<AppwriteServerConfig>;

AppwriteServers ipStageServers(const BuildSettings::Backend& settings);
AppwriteServers cdnStageServers(const BuildSettings::Backend& settings);

/// The ten API hosts, then one pinned entry for each address that the system or DNS-over-HTTPS knows for them, in the
/// order in which the hosts' lookups end.
Task<AppwriteServers> apiStageServers(Clock& clock, BuildSettings::Backend settings);

/// Empty while the gateway's key is not loaded.
AppwriteServers gatewayStageServers(const BuildSettings::Backend& settings);

/// Every built-in endpoint, without pinned entries: the hosts to which a session is copied.
AppwriteServers knownAppwriteServers(const BuildSettings::Backend& settings);

QUrl gatewayEnvelopeUri(const BuildSettings::Backend& settings);

} // namespace zz
