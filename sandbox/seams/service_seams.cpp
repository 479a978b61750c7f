#include "sandbox/seams/service_seams.h"

#include "core/appwrite/app_trust_store.h"
#include "core/appwrite/sealed_gateway.h"
#include "core/appwrite/sealed_session.h"

namespace zz::sandbox {

ServiceSeams::ServiceSeams(const ServiceAccess& access)
    : roots_(access.publicRootPem),
      resolver_([names = access.systemNames](const QString& host) { return names->value(host); }) {
    AppTrustStore::context = net::TrustRoots::systemAnd(access.ownRootPem);
    SealedGateway::serverKey = SealedSession::parseServerKey(QString::fromLatin1(access.gatewayKeyText));
}

ServiceSeams::~ServiceSeams() {
    AppTrustStore::context.reset();
    SealedGateway::serverKey.reset();
}

} // namespace zz::sandbox
