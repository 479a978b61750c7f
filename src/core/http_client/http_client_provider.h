/// The shared HTTP client. It follows the core's mixed port, and needs the app's facts to be loaded.
#pragma once

#include "core/http_client/app_http_client.h"
#include "core/state/provider.h"

namespace zz {

extern const Provider<std::shared_ptr<AppHttpClient>> httpClientProvider;

} // namespace zz
