#include "features/home/view/home_page.h"

#include "async/timing.h"
#include "core/app_info/app_info.h"
#include "core/widget/kit.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/home/view/connect_button.h"
#include "features/home/view/server_list.h"

namespace zz {
namespace {

using namespace ui;

/// Lets the press show before the work begins.
constexpr Duration pressPause = 100ms;
constexpr int wideButton = 288;
constexpr int narrowButton = 168;
constexpr int widestPage = 1040;

} // namespace

const Provider<HomeActions> homeActionsProvider("homeActions", [](Ref) { return HomeActions([] { return Nodes(); }); });

Node HomePage::build() {
    Node servers = view<ServerList>().expanded().key("servers");
    const Node body = isNarrow() ? column({connection().key("connection"), servers}).gap(gap::m).padding(12, 0, 12, 12)
                                 : row({connection().key("connection").width(1).expanded(), servers.width(1)})
                                       .items(Align::stretch)
                                       .gap(gap::m)
                                       .padding(gap::m, 0, gap::m, gap::m);
    return column({NestedAppBar(title(),
                                {group(actions_), group(read(homeActionsProvider)()), view<RefreshServersButton>()}),
                   Node(body).maxWidth(widestPage).expanded()})
        .gap(0);
}

Node HomePage::title() {
    const auto info = watch(appInfoProvider);
    const auto version = [&] {
        const QString version = info.value().presentVersion();
        return tag(version, Tone::muted).tooltip(texts().about.version() + ' ' + version);
    };
    return row({heading(texts().general.appTitle()).maxLines(1), when(info.hasValue(), version)});
}

Node HomePage::connection() {
    const ConnectionSummary summary = watch(connectionSummaryProvider);
    const bool connected = summary.state == ConnectionSummary::State::on;
    Label status = isNarrow() ? heading(summary.label) : headline(summary.label);
    return column(
               {connectButton(summary, isNarrow() ? narrowButton : wideButton, [this] { return toggle(); }).autofocus(),
                status.tone(connected ? Tone::success : Tone::normal).centered(), serverBadge(summary)})
        .gap(isNarrow() ? gap::s : gap::m)
        .justify(Align::center);
}

Node HomePage::serverBadge(const ConnectionSummary& summary) {
    const bool connected = summary.state == ConnectionSummary::State::on;
    const Icon icon = connected ? Icon::lock : summary.server.isAutomatic() ? Icon::autoAwesome : Icon::place;
    return row({glyph(icon, connected ? Tone::success : Tone::primary, 18),
                label(summary.server.displayName(texts())).maxLines(1).key("server")})
        .padding(12, gap::s, gap::m, gap::s)
        .tinted(connected ? Tone::success : Tone::muted)
        .align(Align::center);
}

Task<> HomePage::toggle() {
    if (std::exchange(toggling_, true))
        co_return;
    co_await delay(clock(), pressPause);
    toggling_ = false;
    co_await notifier(connectionNotifierProvider).toggleConnection();
}

} // namespace zz
