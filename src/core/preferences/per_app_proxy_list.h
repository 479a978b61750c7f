/// The program names of the per-application mode in force.
#pragma once

#include "core/state/notifier.h"

#include <QStringList>

namespace zz {

/// The include list in the mode include, otherwise the exclude list. A stored name of this program itself is left out.
class PerAppProxyList final : public Notifier<QStringList> {
public:
    QStringList build(Ref ref) override;

    /// Makes `programs` the value at once, also when the write then gives false.
    Task<bool> update(QStringList programs);
};

extern const NotifierProvider<PerAppProxyList> perAppProxyListProvider;

} // namespace zz
