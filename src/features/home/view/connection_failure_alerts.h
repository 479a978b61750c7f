/// Shows each failure of the connection in a dialog. It has no look of its own and lives in the shell, so that a
/// tunnel that breaks is reported on every page.
#pragma once

#include "core/model/failure.h"
#include "core/widget/view.h"

namespace zz {

class ConnectionFailureAlerts final : public ui::View {
public:
    void init() override;
    ui::Node build() override { return {}; }

private:
    Task<> alert(PresentableError failure);

    QList<PresentableError> showing_;
};

} // namespace zz
