/// The four stages in which an endpoint is sought, and the state around that search.
#pragma once

#include "core/state/provider.h"

#include <array>
#include <map>

namespace zz {

enum class AppwriteConnectStage { ip, cdn, api, gateway };
enum class AppwriteStageStatus { pending, running, success, failed, skipped };

inline constexpr std::array appwriteConnectStages{AppwriteConnectStage::ip, AppwriteConnectStage::cdn,
                                                  AppwriteConnectStage::api, AppwriteConnectStage::gateway};

/// Always holds all four stages.
using AppwriteStageStatuses = std::map<AppwriteConnectStage, AppwriteStageStatus>;

AppwriteStageStatuses allStagesPending();

/// In the language of the start-up screens.
QString title(AppwriteConnectStage stage);
QString nameOf(AppwriteStageStatus status);

/// No stage gave a connection. The message is for the user.
class AppwriteConnectionException : public Error {
public:
    using Error::Error;
};

extern const StateProvider<AppwriteStageStatuses> appwriteConnectStagesProvider;
/// In the latest search, every reachable endpoint of some stage showed a bad certificate: someone may be intercepting.
extern const StateProvider<bool> appwriteTlsFailureProvider;
/// The user chose to start without the backend. It is read, not watched: set it before the client is first used, or
/// invalidate `appwriteClientProvider`.
extern const StateProvider<bool> appwriteOfflineModeProvider;
/// The endpoint that the health monitor found dead, until the next client is ready.
extern const StateProvider<std::optional<QString>> appwriteFailedEndpointProvider;

} // namespace zz
