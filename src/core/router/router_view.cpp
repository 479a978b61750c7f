#include "core/router/router_view.h"

#include "core/router/router.h"
#include "core/widget/layout.h"
#include "core/widget/view.h"

namespace zz::ui {
namespace {

class PageFrame : public View {
public:
    void setProps(Node page, bool isPushed) {
        page_ = std::move(page);
        pushed = isPushed;
    }

    Node build() override { return page_; }

    bool pushed = false;

private:
    Node page_;
};

class RouterView : public View {
public:
    void init() override {
        changes_ = router().onChange([this] { rebuild(); });
    }

    Node build() override {
        Nodes inShell;
        Nodes above;
        for (const Router::Entry& entry : router().stack()) {
            const bool pushed = !inShell.empty() || !above.empty();
            Node frame = view<PageFrame>(entry.page, pushed).key("page-" + QString::number(entry.id));
            (entry.inShell && above.empty() ? inShell : above).push_back(std::move(frame));
        }
        const auto& shell = router().table().shell;
        const Node shellPage = when(!inShell.empty(), [&] {
            const Node pages = pageStack(inShell);
            return shell ? shell(pages) : pages;
        });
        return pageStack({shellPage, group(std::move(above))});
    }

private:
    Subscription changes_;
};

} // namespace

Node routerView() {
    return view<RouterView>();
}

bool isOnPushedPage(const View& view) {
    const auto* frame = view.ancestor<PageFrame>();
    return frame && frame->pushed;
}

} // namespace zz::ui
