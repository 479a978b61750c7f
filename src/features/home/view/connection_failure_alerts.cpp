#include "features/home/view/connection_failure_alerts.h"

#include "core/model/error_presenter.h"
#include "core/widget/dialog.h"
#include "features/connection/notifier/connection_notifier.h"

namespace zz {

void ConnectionFailureAlerts::init() {
    listen(connectionNotifierProvider, [this](const AsyncValue<ConnectionStatus>& state) {
        if (state.hasError())
            detach(alert(ErrorPresenter::errorToPair(texts(), state.error())));
        else if (state.isData() && state.value().connectionFailure)
            detach(alert(ErrorPresenter::errorToPair(texts(), *state.value().connectionFailure)));
    });
}

Task<> ConnectionFailureAlerts::alert(PresentableError failure) {
    // A start that fails is often reported twice: as the call's result and as the core's status.
    if (showing_.contains(failure))
        co_return;
    showing_.append(failure);
    const ui::CustomAlertDialog dialog{.title = failure.message ? failure.type : QString(),
                                       .message = failure.message.value_or(failure.type),
                                       .icon = ui::Icon::errorOutline};
    co_await dialog.show(this);
    showing_.removeOne(failure);
}

} // namespace zz
