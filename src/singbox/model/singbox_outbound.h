/// The core's groups of outbounds, with the member in use and each member's latency.
#pragma once

#include "base/json.h"
#include "singbox/model/proxy_type.h"

#include <QList>

namespace zz {

struct SingboxOutboundGroupItem {
    QString tag;
    ProxyType type = ProxyType::unknown;
    /// In milliseconds.
    qint64 urlTestDelay = 0;

    /// Throws `Error` for a member of the wrong type.
    static SingboxOutboundGroupItem fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SingboxOutboundGroupItem&) const = default;
};

struct SingboxOutboundGroup {
    QString tag;
    ProxyType type = ProxyType::unknown;
    /// The tag of the member in use.
    QString selected;
    QList<SingboxOutboundGroupItem> items;

    /// Both throw `Error` for a member of the wrong type.
    static SingboxOutboundGroup fromJson(const Json& json);
    static QList<SingboxOutboundGroup> listFromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SingboxOutboundGroup&) const = default;
};

} // namespace zz
