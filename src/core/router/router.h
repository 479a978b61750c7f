#pragma once
/// The stack of pages. The app gives it the route table; `ui::routerView` shows it.

#include "core/router/location.h"
#include "core/state/provider.h"
#include "core/widget/node.h"

namespace zz {

struct Route {
    QString path;
    /// Called once per visit; usually `ui::view<SomePage>()`.
    std::function<ui::Node(const Location&)> page;
    /// Otherwise the page fills the window.
    bool inShell = true;
};

struct RouteTable {
    std::vector<Route> routes;
    /// Puts the navigation around the pages that are in the shell. It lives on from page to page.
    std::function<ui::Node(ui::Node pages)> shell;
    /// Asked before every navigation and by `refresh`: another location to go to instead, or none.
    std::function<std::optional<QString>(const Location&)> redirect;
};

class Router {
public:
    struct Entry {
        int id = 0;
        /// None for a page outside the table.
        std::optional<Location> location;
        ui::Node page;
        bool inShell = false;
        Completer<> gone;
    };

    /// Starts at "/", or at what `go` was last given before there was a table.
    void setTable(RouteTable table);
    const RouteTable& table() const { return table_; }

    /// Replaces the stack. A page that is at its bottom already keeps its state. An unknown path is only logged.
    void go(const QString& location);
    /// Ends when that page leaves the stack.
    Task<> pushAndWait(const QString& location);
    void push(const QString& location) { (void)pushAndWait(location); }
    /// Puts a page from outside the table over the whole window. Ends when it leaves the stack.
    Task<> pushPageAndWait(ui::Node page);
    void pushPage(ui::Node page) { (void)pushPageAndWait(std::move(page)); }
    /// Does nothing on the last page.
    void pop();
    bool canPop() const { return stack_.size() > 1; }
    /// Asks the redirect again, after something that it depends on has changed.
    void refresh();

    /// That of the topmost page from the table.
    Location location() const;
    const std::vector<Entry>& stack() const { return stack_; }
    Subscription onChange(std::function<void()> callback);

private:
    std::optional<Location> resolve(const QString& text) const;
    const Route* routeFor(const Location& location) const;
    Entry entryFor(const Location& location);
    void truncate(size_t size);
    void changed() const;

    using Listeners = std::map<int, std::function<void()>>;

    RouteTable table_;
    QString start_ = "/";
    std::vector<Entry> stack_;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    int lastId_ = 0;
};

extern const Provider<std::shared_ptr<Router>> routerProvider;

} // namespace zz
