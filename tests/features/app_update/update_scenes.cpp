#include "update_screen.h"

namespace zz::test {
namespace {

// Plain bullets: under Wine, the host's colour emoji font crashes the text renderer.
constexpr auto notes = "• Connects faster on networks that drop UDP\n"
                       "• The tunnel comes back by itself after the computer wakes from sleep or changes network\n"
                       "• Three new languages\n"
                       "• The tray icon no longer lags behind the connection\n"
                       "• A calmer look for the logs page";

ZZ_SCENE(update) {
    UpdateScreen screen(variant);
    TestWindow& window = screen.window;
    const auto texts = window.t().appUpdate;
    screen.replaceSignatureCheck();
    screen.files.quirks = {{.cutAfter = 4200, .stall = true}};
    screen.open({{"releaseNotes", notes}});
    window.snapshot("update_offer");

    window.click(texts.updateNowBtnTxt());
    window.waitFor("42%");
    window.snapshot("update_downloading");

    window.click(texts.laterBtnTxt());
    window.snapshot("update_deferred");
    screen.files.sendRest();
    window.click(texts.updateNowBtnTxt());
    window.waitFor(texts.installBtnTxt());

    screen.trusted = false;
    screen.verdictHeld = true;
    window.click(texts.installBtnTxt());
    window.waitFor(texts.installing());
    window.snapshot("update_installing");
    screen.giveVerdict();
    window.waitFor(texts.downloadError());
}

ZZ_SCENE(updateForced) {
    UpdateScreen screen(variant);
    screen.open({{"forceUpdate", true}});
    screen.window.snapshot("update_forced");
}

} // namespace
} // namespace zz::test
