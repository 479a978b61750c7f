/// Tells a first visitor of the chat how replies arrive. It gives a result only for its button.
#pragma once

#include "core/widget/dialog.h"

namespace zz {

class SupportWelcomeDialog : public ui::Dialog<> {
public:
    ui::Dismissal dismissal() const override { return ui::Dismissal::escapeOnly; }
    ui::Node build() override;
};

} // namespace zz
