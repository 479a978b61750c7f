/// Resolves a host through public DNS-over-HTTPS resolvers, so that a filtered system resolver cannot hide it.
#pragma once

#include "async/clock.h"
#include "async/task.h"
#include "core/settings/build_settings.h"

namespace zz {

/// Asks two resolvers, each by address and by name, all at once. Gives each address once, in the resolvers' order.
/// Never fails and never logs: a failure is an empty list.
Task<QStringList> dohLookup(Clock& clock, BuildSettings::Backend settings, QString host);

/// The addresses of the A and AAAA records in a resolver's JSON answer, each written as QHostAddress writes it. One
/// record of the wrong shape discredits the whole answer, which then gives none.
QStringList addressesIn(const QByteArray& body);

} // namespace zz
