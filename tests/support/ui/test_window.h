/// A real, shown window on a test's container, with motion off and the stored locale and theme in force.
#pragma once

#include "core/router/router.h"
#include "support/ui/driver.h"
#include "support/ui/scene.h"

namespace zz::test {

/// A base of its own, so that the host exists before the driver.
struct OwnedHost {
    std::unique_ptr<ui::AppHost> owned;
};

/// Declare it after the container, which must outlive it.
class TestWindow : OwnedHost, public Driver {
public:
    explicit TestWindow(const Scope& scope, const Variant& variant = {});
    ~TestWindow();

    /// Shows `page` at `path`, beside a rail or drawer as in the app. Every path in `others` gets a page that shows
    /// just that path, so that the page under test has somewhere to go.
    void showPage(ui::Node page, const QString& path = "/", const QStringList& others = {});
    /// Shows `content` alone.
    void show(ui::Node content);

    Router& router() const;
    /// Where the router is, once pending work has run.
    QString location() const;
};

} // namespace zz::test
