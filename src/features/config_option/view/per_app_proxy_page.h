/// The programs that the per-application mode in force applies to: the only ones that use the VPN, or the ones that
/// do not.
#pragma once

#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class PerAppProxyPage final : public ui::View {
public:
    ui::Node build() override;

private:
    Task<> add();
    Task<> remove(QString program);

    ui::TextInput program_;
    ui::State<QString> error_{this};
};

} // namespace zz
