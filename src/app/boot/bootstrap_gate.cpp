#include "app/boot/bootstrap_gate.h"

#include "app/boot/boot_sequence.h"
#include "core/widget/kit.h"

namespace zz {
namespace {

using namespace ui;
using Kind = BootBlock::Kind;

constexpr int markSize = 18;
constexpr int widestPane = 420;

struct Heading {
    Icon icon;
    Tone tone;
    QString title;
};

Heading headingOf(const BootBlock& block) {
    const auto& t = bootT.bootstrap;
    switch (block.kind) {
    case Kind::systemProxy:
        return {Icon::settingsEthernet, Tone::warning, t.screen.proxyDetected()};
    case Kind::noInternet:
        return {Icon::wifiOff, Tone::error, t.screen.noInternet()};
    case Kind::noInternetThroughVpn:
        return {Icon::vpnLock, Tone::error, t.noInternetBlock.vpnTitle()};
    case Kind::netError:
        return {Icon::cloudOff, Tone::error, t.screen.netError()};
    case Kind::stepError:
        return {Icon::errorOutline, Tone::error, t.stepError.title(labelOf(block.row))};
    case Kind::fatal:
        return {Icon::errorOutline, Tone::error, t.fatal.title()};
    }
    std::unreachable();
}

Node stepRow(BootRow which, BootStatus status) {
    const auto& t = bootT.bootstrap.screen;
    const bool isStage = which >= BootRow::ipStage && which <= BootRow::gatewayStage;
    const auto line = [&](Node mark, Tone tone, const QString& word) {
        const Label name = label(labelOf(which)).tone(tone == Tone::muted ? Tone::muted : Tone::normal).expanded();
        return row({mark, name, when(!word.isEmpty(), caption(word).tone(tone))})
            .padding(isStage ? gap::l : 0, 0, 0, 0);
    };
    switch (status) {
    case BootStatus::pending:
        return line(glyph(Icon::radioButtonUnchecked, Tone::muted, markSize), Tone::muted, {});
    case BootStatus::running:
        return line(ring(markSize), Tone::primary,
                    which < BootRow::appWindow ? t.statusChecking() : t.statusInitializing());
    case BootStatus::done:
        return line(glyph(Icon::checkCircle, Tone::success, markSize), Tone::success, {});
    case BootStatus::failed:
        return line(glyph(Icon::error, Tone::error, markSize), Tone::error, t.statusError());
    case BootStatus::skipped:
        return line(glyph(Icon::removeCircleOutline, Tone::muted, markSize), Tone::muted, t.statusSkipped());
    }
    std::unreachable();
}

Node diagnostics(const BootState& state) {
    Nodes rows{caption(bootT.bootstrap.screen.diagnostics()).bold(), space(0)};
    for (int index = 0; index < bootRowCount; ++index)
        rows.push_back(stepRow(BootRow{index}, state.rows.at(index)));
    return card(std::move(rows)).gap(gap::xs);
}

} // namespace

Node BootstrapGate::build() {
    const BootState state = watch(bootStateProvider);
    // The first frame holds as little as can be, so that it comes at once.
    if (!state.hasStarted())
        return column({logo(96).align(Align::center)}).justify(Align::center);

    Node status = state.block ? block(*state.block) : progress(state);
    Node steps = diagnostics(state);
    if (isNarrow())
        return scroll(column({status, steps}).gap(gap::l).padding(gap::m, gap::l));
    const auto pane = [](Node content) {
        return column({content.maxWidth(widestPane)}).justify(Align::center).width(1).expanded();
    };
    return scroll(row({pane(status), pane(steps)}).items(Align::stretch).gap(2 * gap::m).padding(2 * gap::m, gap::l));
}

Node BootstrapGate::progress(const BootState& state) {
    const auto& t = bootT.bootstrap.screen;
    // The button keeps its room, so that nothing jumps when it goes.
    const Node skip = when(state.isWaitingForNetwork(), textButton(t.skipOffline(), choose(BootChoice::startOffline)),
                           space(controlHeight + 2 * focusMargin));
    return column({logo(isNarrow() ? 64 : 96).align(Align::center), headline(bootT.general.appTitle()).centered(),
                   label(t.initializing()).muted().centered(), progressBar(state.progress()).maxWidth(240), skip})
        .gap(12);
}

Node BootstrapGate::block(const BootBlock& block) {
    const Heading top = headingOf(block);
    const QString message = block.kind == Kind::systemProxy ? bootT.bootstrap.proxyBlock.message() : block.message;
    return column({emblem(top.icon, top.tone).align(Align::center), heading(top.title).centered(),
                   label(message).muted().centered(), space(0), column(answersTo(block.kind)).gap(gap::xs)})
        .gap(12)
        .key("block-" + QString::number(std::to_underlying(block.kind)));
}

Nodes BootstrapGate::answersTo(Kind kind) {
    const auto& t = bootT.bootstrap;
    const Node retry = filledButton(t.retry(), choose(BootChoice::retry)).autofocus();
    switch (kind) {
    case Kind::systemProxy:
        return {filledButton(t.proxyBlock.disable(), choose(BootChoice::disableProxy)).autofocus(),
                outlinedButton(t.proxyBlock.keep(), choose(BootChoice::proceed))};
    case Kind::noInternet:
    case Kind::noInternetThroughVpn:
        return {retry, outlinedButton(t.launchAsIs(), choose(BootChoice::launchAsIs)),
                textButton(t.screen.skipOffline(), choose(BootChoice::startOffline))};
    case Kind::netError:
        return {
            retry,
            outlinedButton(t.launchAsIs(), choose(BootChoice::launchAsIs)),
            textButton(t.screen.skipOffline(), choose(BootChoice::startOffline)),
            space(gap::s),
            caption(t.netErrorBlock.notHelping()).muted().centered(),
            textButton(t.netErrorBlock.clearRestart(), [this] { return confirmClearingAllData(); }).tone(Tone::error)};
    case Kind::stepError:
        return {retry, outlinedButton(t.skip(), choose(BootChoice::skip))};
    case Kind::fatal:
        return {filledButton(t.fatal.retry(), choose(BootChoice::retry)).autofocus()};
    }
    std::unreachable();
}

Action BootstrapGate::choose(BootChoice choice) {
    return [this, choice] { sequence_->choose(choice); };
}

Task<> BootstrapGate::confirmClearingAllData() {
    const auto& t = bootT.bootstrap.clearDialog;
    const bool confirmed = co_await showConfirmationDialog(this, {.title = t.title(),
                                                                  .message = t.message(),
                                                                  .confirm = t.clear(),
                                                                  .cancel = t.cancel(),
                                                                  .icon = Icon::deleteForever,
                                                                  .tone = Tone::error});
    if (confirmed)
        sequence_->choose(BootChoice::clearAllData);
}

} // namespace zz
