/// The steps of a connect that come before the core takes over and reports a status of its own.
#pragma once

#include "core/state/provider.h"

namespace zz {

class Translations;

enum class ConnectionPhase { idle, awaitingServers, enrollingNode, startingCore };

/// The enumerator's own name, for the log.
QString nameOf(ConnectionPhase phase);
/// None for a phase without a text of its own: show the status then.
std::optional<QString> present(ConnectionPhase phase, const Translations& t);

/// Set by `ConnectionNotifier` alone.
extern const StateProvider<ConnectionPhase> connectionPhaseProvider;

/// True while the tunnel is being moved to another server: from its stop to the end of the next connect's phases.
extern const StateProvider<bool> switchingServerProvider;

} // namespace zz
