/// The navigation around the pages. A destination appears when the route table has its page.
#pragma once

#include "core/router/navigation_scaffold.h"
#include "core/widget/view.h"

namespace zz {

class AdaptiveRootScaffold final : public ui::View {
public:
    void setProps(ui::Node pages) { pages_ = std::move(pages); }

    ui::Node build() override;

private:
    /// It is selected while `path` or one of `otherPaths` is at the bottom of the page stack.
    ui::Destination destination(const QString& path, ui::Icon icon, QString label, QStringList otherPaths = {});
    ui::Destination account();
    ui::Destination notices();

    ui::Node pages_;
};

} // namespace zz
