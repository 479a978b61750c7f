/// The service's notices as cards. Showing them marks them read.
#pragma once

#include "core/widget/view.h"

namespace zz {

class NoticesPage : public ui::View {
public:
    void init() override;
    ui::Node build() override;

private:
    void markShownAsRead();
    Task<> refresh(ui::State<bool>* busy, bool withProgressToast);

    /// What was unread when this visit began; those cards keep their mark until the page is left.
    ui::State<std::optional<QStringList>> newIds_{this};
    ui::State<bool> refreshing_{this};
    ui::State<bool> pulled_{this};
};

} // namespace zz
