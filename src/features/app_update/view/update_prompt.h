/// The two places from which the new-version dialog opens.
#pragma once

#include "core/widget/view.h"

namespace zz {

/// Opens the dialog whenever a check finds a release, and starts the first check: only once it listens, or a fast
/// answer would be lost. It has no look of its own and lives in the shell.
class UpdatePrompt final : public ui::View {
public:
    void init() override;
    ui::Node build() override { return {}; }
};

/// For an app bar: offers the release that the user has put off, and tells how far its download is.
class DeferredUpdateButton final : public ui::View {
public:
    ui::Node build() override;
};

} // namespace zz
