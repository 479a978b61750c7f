/// One notice on the notices page.
#pragma once

#include "core/widget/view.h"
#include "features/notice/model/notice.h"

namespace zz {

class NoticeCard : public ui::View {
public:
    void setProps(Notice notice, bool isNew);
    ui::Node build() override;

private:
    ui::Node titleRow() const;
    ui::Node body();
    ui::Node linkButton(const NoticeLink& link) const;

    Notice notice_;
    bool isNew_ = false;
    ui::State<bool> expanded_{this};
};

} // namespace zz
