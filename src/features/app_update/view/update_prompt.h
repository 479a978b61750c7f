/// The two places from which the new-version dialog opens.
#pragma once

#include "core/widget/view.h"

namespace zz {

/// Opens the dialog whenever a check finds a release, also one that ended before the prompt was there: the check at
/// start begins as the shell appears. It has no look of its own and lives in the shell.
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
