#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

namespace zz {

/// What this device holds for one WireGuard node once it is enrolled there.
struct WgCredentials {
    /// Standard base64 of 32 bytes.
    QString privateKey;
    /// The tunnel address, as the backend gave it.
    QString address;

    bool operator==(const WgCredentials&) const = default;

    Json toJson() const;
    /// Nothing unless both members are non-empty texts.
    static std::optional<WgCredentials> fromJson(const Json& json);
};

/// All that the configuration generator needs of the WireGuard enrolment.
class WgCredentialSource {
public:
    virtual ~WgCredentialSource() = default;

    /// The credentials held in memory for a node; never touches the disk or the network.
    virtual std::optional<WgCredentials> credentials(const QString& nodeId) const = 0;
};

} // namespace zz
