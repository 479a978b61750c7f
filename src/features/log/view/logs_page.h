/// The core's log, live and newest at the bottom, with a text and a level filter; its menu shares either log file.
#pragma once

#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class LogsOverviewPage final : public ui::View {
public:
    void init() override;
    ui::Node build() override;

private:
    ui::Node filters();
    Task<> share(QString file);

    ui::TextInput filter_;
};

} // namespace zz
