/// The screen of the start: how far it has come, and what the user can do where it stops.
#pragma once

#include "app/boot/boot_state.h"
#include "core/widget/view.h"

namespace zz {

class BootSequence;

class BootstrapGate final : public ui::View {
public:
    void setProps(BootSequence* sequence) { sequence_ = sequence; }

    ui::Node build() override;

private:
    ui::Node progress(const BootState& state);
    ui::Node block(const BootBlock& block);
    ui::Nodes answersTo(BootBlock::Kind kind);
    ui::Action choose(BootChoice choice);
    Task<> confirmClearingAllData();

    BootSequence* sequence_ = nullptr;
};

} // namespace zz
