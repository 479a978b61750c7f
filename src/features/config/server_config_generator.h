#pragma once

#include "features/config/dynamic_config_service.h"
#include "features/config/link_rejection.h"
#include "features/config/model/wg_credentials.h"
#include "features/server/model/server_entity.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace zz {

/// Turns the catalogue and the user's choice into the document that the core is started with. Make one per connect
/// attempt and call `selectTargets`, `enrollNodesOf`, `rejectionFor` and `generateConfig` in that order.
class ServerConfigGenerator {
public:
    /// What `generateConfig` gives when nothing is left to connect to. It routes nothing.
    static constexpr QStringView fallbackDocument = uR"({"outbounds":[{"type":"block","tag":"block"}]})";

    /// `latencyTestHost` is the build setting `core.latencyTestHost`. The references must outlive the generator.
    ServerConfigGenerator(const WgCredentialSource& enrollment, QString latencyTestHost,
                          Random& random = systemRandom());

    /// The servers whose links go into the document: the chosen one, or a random few for the automatic choice.
    QList<ServerEntity> selectTargets(const QList<ServerEntity>& servers, const ServerEntity& selected);

    /// The WireGuard nodes whose credentials the targets need, in order and without duplicates.
    static QStringList enrollNodesOf(const QList<ServerEntity>& targets);

    /// Why the choice cannot be used, or nothing when it can.
    std::optional<LinkRejection> rejectionFor(const QList<ServerEntity>& servers, const ServerEntity& selected);

    /// The core configuration document. It holds credentials: never log it.
    QString generateConfig(const QList<ServerEntity>& servers, const ServerEntity& selected, const Translations& t,
                           const QList<ServerEntity>& targets);

    /// Names what the core would be started with; a changed key calls for a reconnect. Nothing for the automatic
    /// choice while the catalogue is incomplete.
    static std::optional<QString> profileKey(bool listComplete, const ServerEntity& selected,
                                             const QList<ServerEntity>& servers);
    static bool isAutoProfile(const QString& key);

    /// The servers that the automatic choice may use.
    static QList<ServerEntity> autoPool(const QList<ServerEntity>& servers);
    static bool isPremiumServer(const ServerEntity& server) { return server.isPremium(); }

private:
    std::vector<Json> automaticOutbounds(const QList<ServerEntity>& targets, const Translations& t);
    std::vector<Json> applyEnrollment(std::vector<Json> outbounds) const;

    const WgCredentialSource& enrollment_;
    QString latencyTestHost_;
    Random& random_;
    DynamicConfigService parser_;
};

} // namespace zz
