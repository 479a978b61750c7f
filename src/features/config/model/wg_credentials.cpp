#include "features/config/model/wg_credentials.h"

#include "features/config/blocks/outbound.h"

namespace zz {

Json WgCredentials::toJson() const {
    return {{"private_key", privateKey}, {"address", address}};
}

std::optional<WgCredentials> WgCredentials::fromJson(const Json& json) {
    WgCredentials credentials{links::textMember(json, "private_key"), links::textMember(json, "address")};
    if (credentials.privateKey.isEmpty() || credentials.address.isEmpty())
        return std::nullopt;
    return credentials;
}

} // namespace zz
