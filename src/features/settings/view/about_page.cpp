#include "features/settings/view/about_page.h"

#include "core/app_info/app_info.h"
#include "core/model/error_presenter.h"
#include "core/services/clipboard.h"
#include "core/settings/settings.h"
#include "core/utils/uri_utils.h"
#include "core/widget/kit.h"
#include "features/app_update/notifier/app_update_notifier.h"

namespace zz {

using namespace ui;

namespace {

constexpr int logoSize = 64;
constexpr int ringSize = 20;

using Kind = AppUpdateState::Kind;

} // namespace

void AboutPage::init() {
    // Whoever started the check: the start-up, or the row below.
    listen(appUpdateNotifierProvider, [this](const AppUpdateState& state) {
        const Translations& t = texts();
        if (state.kind == Kind::error && state.failure)
            CustomToast{ErrorPresenter::presentShortError(t, *state.failure), AlertType::error,
                        InAppNotificationController::errorToastDuration}
                .show(this);
        else if (state.kind == Kind::notAvailable)
            CustomToast{t.appUpdate.notAvailableMsg(), AlertType::success}.show(this);
    });
}

Node AboutPage::build() {
    const Translations& t = texts();
    const BuildSettings::About links = read(settingsProvider).about;
    const QString email = read(settingsProvider).support.email;
    const bool checking = watch(appUpdateNotifierProvider).kind == Kind::checking;
    const auto link = [this](const QString& title, const QString& address) {
        return tile(title, [this, address] { return open(address); }).trailing(Icon::openInNew);
    };
    const Node line = divider(gap::m);

    const Node copyFacts = menuButton({{t.general.addToClipboard(),
                                        [this] {
                                            if (const auto info = read(appInfoProvider); info.hasValue())
                                                read(clipboardProvider).setText(info.value().format());
                                        },
                                        Icon::contentCopy}});
    const Node updateRow =
        tile(t.about.checkForUpdate(), [this] { return notifier(appUpdateNotifierProvider).check(); })
            .icon(Icon::systemUpdate)
            .trailing(checking ? ring(ringSize) : glyph(Icon::update, Tone::muted));

    return page(
        NestedAppBar(t.about.pageTitle(), {copyFacts}),
        {header(),
         tileCard({updateRow, line, link(t.about.telegramChannel(), links.telegramChannelUrl).icon(Icon::telegram),
                   line, link(links.websiteDomain, links.websiteUrl).icon(Icon::language)}),
         tileCard({tile(t.support.title(), [this] { openSupportChat_(router()); }).icon(Icon::supportAgent).chevron(),
                   line, link(t.about.telegramSupportGroup(), links.telegramSupportGroupUrl).icon(Icon::groups), line,
                   tile(t.about.supportEmail(), [this] { copyEmail(); })
                       .subtitle(email)
                       .icon(Icon::email)
                       .trailing(Icon::contentCopy)})});
}

Node AboutPage::header() {
    const Translations& t = texts();
    const AsyncValue<AppInfoEntity> info = watch(appInfoProvider);
    const QString version = info.hasValue() ? info.value().presentVersion() : t.general.unknown();
    return row({logo(logoSize),
                column({heading(t.general.appTitle()), label(t.about.version() + ' ' + version).muted()}).gap(gap::xs)})
        .gap(gap::m)
        .justify(Align::center)
        .padding(0, gap::m);
}

Task<> AboutPage::open(QString address) {
    // Only its log line tells of an address that would not open.
    co_await read(uriUtilsProvider).tryLaunch(QUrl(address));
}

void AboutPage::copyEmail() {
    read(clipboardProvider).setText(read(settingsProvider).support.email);
    CustomToast{texts().about.copy(), AlertType::success}.show(this);
}

} // namespace zz
