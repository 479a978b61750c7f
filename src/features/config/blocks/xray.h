/// The "xray" outbound: it hands a VLESS, VMess or Trojan link to the xray engine inside the core, in that engine's
/// own vocabulary, for the features that the core's own outbounds lack.
#pragma once

#include "features/config/link/query.h"

namespace zz::links {

/// mKCP and XHTTP exist in the xray engine only.
bool needsXrayTransport(QStringView type);
/// False when the link asks for REALITY on a transport on which the engine has none.
bool xrayHoldsReality(const Query& query, QStringView type);
/// Whether the link's REALITY has an ML-DSA-65 key, which only the engine verifies.
bool needsXrayForReality(const Query& query);
bool xrayAcceptsUserId(QStringView id);

enum class Road { native, xray, none };
/// `needsXray`: the core's own outbound cannot carry the link. `prefersXray`: it can, but the engine should.
Road chooseRoad(const Query& query, QStringView type, bool needsXray, bool prefersXray);

/// Nothing when the link's REALITY values are unusable.
std::optional<Json> buildXrayOutbound(QStringView type, const Query& query, const char* protocol, const QString& tag,
                                      Json settings);

/// The settings of VLESS and VMess: one server with one user.
Json xrayVnextSettings(const QString& address, qint64 port, Json user);

} // namespace zz::links
