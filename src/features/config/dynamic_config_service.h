#pragma once

#include "base/json.h"
#include "features/config/protocols/keepalive_picker.h"

#include <QString>

#include <vector>

namespace zz {

/// Turns share links into outbounds of the core configuration. One service serves one connect attempt, so that a
/// keep-alive picked from a range is the same in all its outbounds.
class DynamicConfigService {
public:
    /// `random` must outlive the service.
    explicit DynamicConfigService(Random& random = systemRandom()) : keepalive_(random) {}

    /// The link's outbounds, the main one first and tagged after `name`; empty when the link cannot be used
    /// (`describeRejection` says why). Links come from the network: no text makes this throw or log.
    std::vector<Json> parseUrlToOutbound(const QString& link, const QString& name);

private:
    links::KeepalivePicker keepalive_;
};

} // namespace zz
