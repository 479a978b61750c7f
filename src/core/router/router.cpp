#include "core/router/router.h"

#include "core/logger/logger.h"

#include <algorithm>

namespace zz {
namespace {

constexpr int mostRedirects = 5;

void warn(const QString& text) {
    Logger("Router").warning(text);
}

} // namespace

const Provider<std::shared_ptr<Router>> routerProvider("router", [](Ref) { return std::make_shared<Router>(); });

void Router::setTable(RouteTable table) {
    table_ = std::move(table);
    truncate(0);
    go(std::exchange(start_, "/"));
    if (stack_.empty())
        go("/");
}

void Router::go(const QString& location) {
    if (table_.routes.empty()) {
        start_ = location;
        return;
    }
    const std::optional<Location> target = resolve(location);
    if (!target)
        return;
    truncate(!stack_.empty() && stack_.front().location == target ? 1 : 0);
    if (stack_.empty())
        stack_.push_back(entryFor(*target));
    changed();
}

Task<> Router::pushAndWait(const QString& location) {
    const std::optional<Location> target = resolve(location);
    if (!target)
        return completed();
    // A double click must not stack a page on itself.
    if (stack_.empty() || stack_.back().location != target)
        stack_.push_back(entryFor(*target));
    const Task<> gone = stack_.back().gone.task();
    changed();
    return gone;
}

Task<> Router::pushPageAndWait(ui::Node page) {
    stack_.push_back({.id = ++lastId_, .page = std::move(page)});
    const Task<> gone = stack_.back().gone.task();
    changed();
    return gone;
}

void Router::pop() {
    if (!canPop())
        return;
    truncate(stack_.size() - 1);
    changed();
}

void Router::refresh() {
    if (const auto target = resolve(location().toString()); target && *target != location())
        go(target->toString());
}

Location Router::location() const {
    const auto top =
        std::ranges::find_if(stack_.rbegin(), stack_.rend(), [](const Entry& entry) { return bool(entry.location); });
    return top == stack_.rend() ? Location::parse(start_) : *top->location;
}

Subscription Router::onChange(std::function<void()> callback) {
    const int id = ++lastId_;
    (*listeners_)[id] = std::move(callback);
    return Subscription([listeners = listeners_, id] { listeners->erase(id); });
}

std::optional<Location> Router::resolve(const QString& text) const {
    Location location = Location::parse(text);
    for (int hops = 0; hops <= mostRedirects; ++hops) {
        const auto other = table_.redirect ? table_.redirect(location) : std::nullopt;
        if (other && Location::parse(*other) != location) {
            location = Location::parse(*other);
            continue;
        }
        if (routeFor(location))
            return location;
        warn("no page at " + location.path);
        return std::nullopt;
    }
    warn("redirect loop at " + location.path);
    return std::nullopt;
}

const Route* Router::routeFor(const Location& location) const {
    const auto route = std::ranges::find(table_.routes, location.path, &Route::path);
    return route == table_.routes.end() ? nullptr : &*route;
}

Router::Entry Router::entryFor(const Location& location) {
    const Route& route = *routeFor(location);
    return {.id = ++lastId_, .location = location, .page = route.page(location), .inShell = route.inShell};
}

void Router::truncate(size_t size) {
    for (; stack_.size() > size; stack_.pop_back())
        stack_.back().gone.complete();
}

void Router::changed() const {
    for (const auto& [id, callback] : Listeners(*listeners_)) {
        if (listeners_->contains(id))
            callback();
    }
}

} // namespace zz
