#include "core/widget/view.h"

#include "core/notification/in_app_notification_controller.h"
#include "core/router/router.h"
#include "core/state/ambient.h"
#include "core/widget/app_host.h"
#include "core/widget/page.h"

#include <QScopedValueRollback>

namespace zz::ui {
namespace {

View* viewInBuild = nullptr;

} // namespace

/// The widget that owns a view and holds what it builds.
class ViewPanel : public Panel<> {
public:
    ViewPanel(QWidget* parent, std::unique_ptr<View> view) : Panel(parent), view_(std::move(view)) {
        view_->host_ = AppHost::of(*this);
        view_->panel_ = this;
    }

    /// The view around `widget`, which may itself be a view's panel.
    static View* viewAt(const QWidget* widget) {
        for (; widget; widget = widget->parentWidget()) {
            if (const auto* panel = dynamic_cast<const ViewPanel*>(widget))
                return panel->view_.get();
        }
        return nullptr;
    }

    View& view() const { return *view_; }

    void build() {
        if (!std::exchange(initialised_, true))
            runReported("view init", [this] { view_->init(); });
        view_->stale_ = false;
        for (auto& [provider, watch] : view_->watches_)
            watch.used = false;
        const Node node = described();
        std::erase_if(view_->watches_, [](const auto& entry) { return !entry.second.used; });
        setChildren({node});
    }

protected:
    void unmounted() override {
        runReported("view dispose", [this] { view_->dispose(); });
        view_.reset();
    }

private:
    /// A build that throws leaves a message, never a blank page.
    Node described() {
        const QScopedValueRollback building(viewInBuild, view_.get());
        try {
            return view_->build();
        } catch (...) {
            reportUnhandledError("view build", std::current_exception());
            return SliverErrorBodyPlaceholder(view_->texts().failure.unexpected());
        }
    }

    std::unique_ptr<View> view_;
    bool initialised_ = false;
};

Node viewNode(const std::type_info& type, std::function<std::unique_ptr<View>()> create,
              std::function<void(View&)> setProps) {
    return Node({.type = &type,
                 .create = [create = std::move(create)](QWidget* parent) { return new ViewPanel(parent, create()); },
                 .update =
                     [setProps = std::move(setProps)](QWidget& widget) {
                         auto& panel = static_cast<ViewPanel&>(widget);
                         if (setProps)
                             setProps(panel.view());
                         panel.build();
                     }});
}

AppHost& View::host() const {
    if (!host_)
        throw Error("the view is not in the tree yet: use init() rather than the constructor");
    return *host_;
}

const Translations& View::texts() const {
    return host().texts();
}

const KitWords& View::words() const {
    return host().words();
}

bool View::isNarrow() const {
    return host().isNarrow();
}

const Scope& View::scope() const {
    return host().scope();
}

Clock& View::clock() const {
    return *read(clockProvider);
}

Router& View::router() const {
    return *read(routerProvider);
}

InAppNotificationController& View::toasts() const {
    return *read(inAppNotificationControllerProvider);
}

void View::showSnackBar(const QString& text, Tone tone, Duration duration) const {
    toasts().showSnackBar(text, tone, duration);
}

void View::rebuild() {
    if (!panel_ || std::exchange(stale_, true))
        return;
    later([this] {
        if (!stale_)
            return;
        static_cast<ViewPanel*>(panel_)->build();
        Composite::relayoutAround(*panel_);
    });
}

void View::later(Action action) {
    post([alive = Guard(this), action = std::move(action)] {
        if (alive)
            action();
    });
}

void View::unfocus() const {
    if (panel_ && panel_->isAncestorOf(panel_->window()->focusWidget()))
        panel_->setFocus();
}

View* View::parentView() const {
    return panel_ ? ViewPanel::viewAt(panel_->parentWidget()) : nullptr;
}

View* View::building() {
    return viewInBuild;
}

} // namespace zz::ui
