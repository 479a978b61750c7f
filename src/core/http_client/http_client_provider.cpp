#include "core/http_client/http_client_provider.h"

#include "core/app_info/app_info.h"
#include "core/preferences/config_options.h"
#include "core/state/ambient.h"

namespace zz {
namespace {

constexpr auto requestTimeout = 15s;

} // namespace

const Provider<std::shared_ptr<AppHttpClient>> httpClientProvider("httpClient", [](Ref ref) {
    const AppHttpClient::Options options{.timeout = requestTimeout,
                                         .userAgent = ref.watch(appInfoProvider).value().userAgent()};
    const auto client = std::make_shared<AppHttpClient>(*ref.watch(clockProvider), options);
    client->setProxyPort(ref.read(ConfigOptions::mixedPort));
    ref.listen(ConfigOptions::mixedPort, [client](int port) { client->setProxyPort(port); });
    return client;
});

} // namespace zz
