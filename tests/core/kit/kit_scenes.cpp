/// The kit's elements, arranged as the app's pages arrange them.

#include "core/router/navigation_scaffold.h"
#include "core/widget/kit.h"
#include "support/test_container.h"
#include "support/ui/test_window.h"

namespace zz::test {
namespace {

using namespace ui;

const auto nothing = [] {};

class Form : public View {
    Node build() override {
        const Translations& t = texts();
        const auto& login = t.auth.login;
        return page(NestedAppBar(login.title()),
                    {emblem(Icon::vpnKey), heading(login.subtitle()).centered(),
                     textField(email_, login.email()).icon(Icon::mailOutline).ltr().autofocus(),
                     textField(password_, t.account.newPassword())
                         .icon(Icon::lock)
                         .password()
                         .error(login.passwordMin8()),
                     textButton(login.forgotPassword(), nothing).align(Align::end),
                     filledButton(login.loginBtn(), nothing),
                     card({row({glyph(Icon::workspacePremium, Tone::warning), subheading(login.premiumTitle())}),
                           row({stepMark("1"), label(login.premiumStep1())}),
                           row({tonalButton(t.account.renewPremium(), nothing).icon(Icon::upgrade).expanded(),
                                outlinedButton(t.premium.benefitsBtn(), nothing).icon(Icon::autoAwesome)})
                               .orColumn()})
                         .border(Tone::warning)})
            .narrow();
    }

    TextInput email_{"ada@example.org"};
    TextInput password_{"secret"};
};

class Tiles : public View {
    Node build() override {
        const Translations& t = texts();
        const auto ignore = [](bool) {};
        const Node tiles = page(
            NestedAppBar(t.settings.pageTitle(), {iconButton(Icon::supportAgent, t.support.title(), nothing).badge("2"),
                                                  menuButton({{t.logs.shareCoreLogs(), nothing, Icon::share},
                                                              {t.logs.shareAppLogs(), nothing, Icon::share}})}),
            {sectionHeading(t.settings.general.sectionTitle()),
             tileCard({tile(t.settings.general.locale(), nothing).icon(Icon::language).subtitle("English").chevron(),
                       switchTile(t.config.blockAds(), true, ignore).icon(Icon::block),
                       switchTile(t.settings.advanced.quitOnClose(), false, ignore)
                           .subtitle(t.settings.advanced.quitOnCloseMsg())
                           .icon(Icon::exitToApp),
                       switchTile(t.general.showCountryFlag(), true, ignore).icon(Icon::flag).enabled(false),
                       divider(gap::m),
                       tile(t.account.sessionsTitle(), nothing).icon(Icon::devices).trailing(tag("3/5")).chevron(),
                       tile(t.settings.clearAll.title(), nothing).icon(Icon::deleteForever).tone(Tone::error)}),
             TipCard(t.account.checkSpamHint()),
             card({infoRow(Icon::starOutline, t.account.currentPlanLabel(), t.account.planPremium()),
                   progressBar(0.6)})});
        return navigationScaffold({{Icon::home, t.nav.home(), nothing},
                                   {Icon::person, t.nav.account(), nothing, false, QString()},
                                   {Icon::notifications, t.nav.notices(), nothing, false, countBadge(3)},
                                   {Icon::settings, t.nav.settings(), nothing, true}},
                                  tiles);
    }
};

class Lists : public View {
    Node build() override {
        const Translations& t = texts();
        const auto server = [t](int i) {
            return i == 0 ? ListRow{.title = t.general.selserver(), .icon = Icon::bolt, .iconTone = Tone::primary}
                          : ListRow{.title = QString("Frankfurt am Main, data centre number %1").arg(i),
                                    .subtitle = "Germany",
                                    .initials = "DE",
                                    .tag = i % 3 == 0 ? t.account.planPremium() : QString(),
                                    .trailing = i == 2 ? Icon::checkCircle : Icon::none,
                                    .selected = i == 2};
        };
        return page(NestedAppBar(t.logs.pageTitle(), {iconButton(Icon::refresh, "Refresh", nothing).busy(true)}),
                    {row({CustomTextFormField(filter_, t.logs.filterHint()).icon(Icon::search).expanded(),
                          dropDown("Level", {t.logs.allLevelsFilter(), "debug"}, 0, {})}),
                     itemList("Servers", 5000, server).onPressed([](int) {}).onCard()})
            .footer(row({CustomTextFormField(draft_, "Message").multiline().expanded(),
                         iconButton(Icon::send, "Send", nothing).tone(Tone::primary)}));
    }

    TextInput filter_;
    TextInput draft_{"One line,\nand another."};
};

class Choices : public Dialog<> {
    Node build() override {
        const Translations& t = texts();
        return alertDialog(t.account.choosePlanTitle())
            .trailing(tag("5/5", Tone::error))
            .message(t.account.choosePlanNote())
            .body({wrap({choiceChip("$ USD", true, nothing), choiceChip("€ EUR", false, nothing)}),
                   tile(t.account.plans.year(), nothing)
                       .icon(Icon::workspacePremium)
                       .subtitle("$2.50")
                       .chip(tag(t.account.plans.best(), Tone::success))
                       .trailing(tag("$30"))
                       .chevron()
                       .raised(),
                   slider({.name = "Interval", .value = 0.4, .valueText = "24 min"})})
            .tiles({radioTile("gvisor", true, nothing), radioTile("system", false, nothing)})
            .actions({textButton(t.general.reset(), nothing), textButton(words().cancel, nothing),
                      filledButton(words().ok, nothing)});
    }
};

} // namespace

ZZ_SCENE(kit) {
    TestContainer app;
    TestWindow window(app, variant);
    const Translations& t = window.t();
    window.showPage(view<Form>());
    window.snapshot("kit-form");

    window.showPage(view<Lists>());
    window.snapshot("kit-list");

    window.showPage(page(NestedAppBar(t.notices.pageTitle()),
                         {SliverErrorBodyPlaceholder(t.failure.unexpected(), textButton(t.account.retry(), nothing))}));
    detach(showConfirmationDialog(window.host(), {.title = t.settings.clearAll.dialogTitle(),
                                                  .message = t.settings.clearAll.dialogMsg(),
                                                  .confirm = t.account.deleteAccountBtn(),
                                                  .icon = Icon::deleteForever,
                                                  .tone = Tone::error}));
    window.snapshot("kit-confirmation");
    window.press(Qt::Key_Escape);
    app.read(inAppNotificationControllerProvider)->showErrorToast(t.notices.refreshFailed());
    app.read(inAppNotificationControllerProvider)->showSnackBar(t.account.emailSent(), Tone::success);
    window.snapshot("kit-messages");
    app.clock.advance(1min);

    window.show(view<Tiles>());
    window.snapshot("kit-tiles");
    window.click(window.host().words().more);
    window.press(Qt::Key_Down);
    window.snapshot("kit-menu");
    window.press(Qt::Key_Escape);
    if (window.host().isNarrow())
        window.click(window.host().words().menu);
    window.snapshot("kit-drawer");
    window.press(Qt::Key_Escape);
    detach(showDialog<Choices>(window.host()));
    window.press(Qt::Key_Up);
    window.snapshot("kit-dialog");
}

} // namespace zz::test
